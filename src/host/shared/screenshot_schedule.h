// Screenshots taken at given times of a run (--screenshot), the same in
// every host.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/time.h"

namespace glacius::host {

using namespace platform;

struct ScheduledScreenshot {
    Nanos at = 0;
    std::filesystem::path file;
};

class ScreenshotSchedule {
public:
    // Writes `picture` to `file`; returns why it could not, or nothing. The
    // program gives it (the hosts know no picture format).
    using Writer = std::function<std::string(const std::filesystem::path& file, const RgbImage& picture)>;

    // `write` may be empty when there are no `shots`.
    ScreenshotSchedule(std::vector<ScheduledScreenshot> shots, Writer write);

    // Writes every screenshot due by `t` from `display` (none without one).
    // The screen does not change while time passes inside a wait, so the
    // picture at a shot's own time is the one showing now; only blinking
    // depends on the exact time, and the shot is rendered at it.
    // Inline, as the hosts ask at every operation and a shot is rarely due.
    void takeUpTo(Nanos t, const Display* display) {
        if (next_ < shots_.size() && shots_[next_].at <= t) takeDue(t, display);
    }

    // At the end of the run (at `end`): says which screenshots could not be
    // written or were not taken; false if any.
    bool finish(std::ostream& report, Nanos end);

private:
    void takeDue(Nanos t, const Display* display);

    std::vector<ScheduledScreenshot> shots_;
    Writer write_;
    std::size_t next_ = 0;
    std::vector<std::string> failures_;
};

}  // namespace glacius::host
