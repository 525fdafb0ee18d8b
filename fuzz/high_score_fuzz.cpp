// Feeds arbitrary bytes to the high-score reader: it must return a record or
// fail with error 62 (ends early) or 6 (a score too large), never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hiscore/high_score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto record = glacius::readHighScoreRecord(std::string_view(reinterpret_cast<const char*>(data), size));
        if (record.name.size() > 255) std::abort();
    } catch (const glacius::platform::Failure& e) {
        if (e.number() != glacius::platform::errors::kInputPastEnd &&
            e.number() != glacius::platform::errors::kOverflow)
            std::abort();
    }
    return 0;
}
