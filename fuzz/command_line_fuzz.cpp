// Feeds arbitrary argument lists, one argument a line, to the command line's
// parser: it must accept values it can give back exactly, or fail with
// CommandLineError and a short message of plain text, never crash. The seeds
// give every option that takes a value one to start from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "formats/key_script.h"

namespace {

using namespace glacius;

void check(bool holds) {
    if (!holds) std::abort();
}

void checkTime(platform::Nanos t) {
    check(t >= 0 && t <= formats::kLongestTime);
    check(formats::parseSeconds(formats::formatSeconds(t)) == t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at <= input.size() && arguments.size() < 64) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        arguments.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    try {
        const app::Options o = app::parseCommandLine(arguments);
        if (o.clock) {
            check(o.clock->hours >= 0 && o.clock->hours <= 23 && o.clock->minutes >= 0 && o.clock->minutes <= 59 &&
                  o.clock->seconds >= 0 && o.clock->seconds <= 59);
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", o.clock->hours, o.clock->minutes, o.clock->seconds);
            check(formats::parseTimeOfDay(text) == o.clock);
        }
        if (o.until) checkTime(*o.until);
        for (const app::Screenshot& shot : o.screenshots) {
            checkTime(shot.at);
            check(!shot.file.empty());
        }
        check(o.scale >= 0 && o.scale <= 16);
        if (o.volume) check(*o.volume >= 0 && *o.volume <= 100);
    } catch (const app::CommandLineError& e) {
        const std::string what = e.what();
        check(what.size() < 200);
        check(std::all_of(what.begin(), what.end(), [](char c) { return c >= 32 && c < 127; }));
    }
    return 0;
}
