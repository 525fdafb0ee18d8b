#include "host/shared/screenshot_schedule.h"

#include <algorithm>
#include <utility>

#include "formats/png_writer.h"

namespace glacius::platform {

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScheduledScreenshot> shots) : shots_(std::move(shots)) {
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const ScheduledScreenshot& a, const ScheduledScreenshot& b) { return a.at < b.at; });
}

void ScreenshotSchedule::takeDue(Nanos t, const Display* display) {
    while (next_ < shots_.size() && shots_[next_].at <= t) {
        const ScheduledScreenshot& shot = shots_[next_++];
        if (display == nullptr) continue;
        try {
            writePng(shot.file, display->render(shot.at));
        } catch (const PngError& e) {
            failures_.push_back(e.what());
        }
    }
}

bool ScreenshotSchedule::finish(std::ostream& report, Nanos end) {
    bool ok = failures_.empty();
    for (const std::string& failure : failures_) report << "glacius: " << failure << "\n";
    for (; next_ < shots_.size(); ++next_) {
        const ScheduledScreenshot& shot = shots_[next_];
        report << "glacius: no screenshot " << shot.file.string() << ": the program ended at " << toSeconds(end)
               << " s, before " << toSeconds(shot.at) << " s\n";
        ok = false;
    }
    return ok;
}

}  // namespace glacius::platform
