// Feeds arbitrary bytes to the key-script parser, directives and recordings
// included: it must either return keys in time order or throw
// KeyScriptError, never crash or hang; and a recording it accepts must read
// back as itself once written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glacius::platform;
    using namespace glacius::formats;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    KeyScript script;
    try {
        script = parseScript(text, "fuzz");
    } catch (const KeyScriptError&) {
        return 0;
    }
    const auto& keys = script.keys;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i - 1].at > keys[i].at || keys[i].at > kLongestTime) std::abort();
    if (!script.recording) return 0;
    if (!keys.empty() && keys.back().at > script.recording->end.at) std::abort();
    if (script.recording->highScoreFile.bytes.size() > kLongestHighScoreFile) std::abort();
    try {
        const KeyScript again = parseScript(formatRecording(*script.recording, keys), "again");
        if (!again.recording || !(*again.recording == *script.recording) || again.keys.size() != keys.size())
            std::abort();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (again.keys[i].at != keys[i].at || again.keys[i].stroke != keys[i].stroke) std::abort();
    } catch (const KeyScriptError&) {
        std::abort();
    }
    return 0;
}
