// Feeds arbitrary bytes to the key-script parser: it must either return keys
// in time order or throw KeyScriptError, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glacius::platform::headless;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto keys = parseKeyScript(text, "fuzz");
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (keys[i - 1].at > keys[i].at || keys[i].at > kLongestTime) std::abort();
    } catch (const KeyScriptError&) {
    }
    return 0;
}
