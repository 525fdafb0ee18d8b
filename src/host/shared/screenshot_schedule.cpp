/*
 * Keeps the shots in time order and walks them once through next_, which takeDue and finish both
 * move on. A failed write does not stop the run: its reason is kept until finish reports it,
 * followed by the shots whose time never came.
 */
#include "host/shared/screenshot_schedule.h"

#include <algorithm>
#include <utility>

#include "platform/quoting.h"

namespace glacius::host {

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScheduledScreenshot> shots, Writer write)
    : shots_(std::move(shots)), write_(std::move(write)) {
    // takeDue stops at the first shot not yet due, so an unsorted one would hold back those behind
    // it. Shots of equal time keep the order given.
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const ScheduledScreenshot& a, const ScheduledScreenshot& b) { return a.at < b.at; });
}

void ScreenshotSchedule::takeDue(Nanos t, const Display* display) {
    while (next_ < shots_.size() && shots_[next_].at <= t) {
        const ScheduledScreenshot& shot = shots_[next_++];
        // next_ has already moved on, so a shot that falls due without a display is passed over,
        // not tried later.
        if (display == nullptr) continue;
        std::string failure =
            write_ ? write_(shot.file, display->render(shot.at)) : "no writer for " + quotedPath(shot.file);
        if (!failure.empty()) failures_.push_back(std::move(failure));
    }
}

bool ScreenshotSchedule::finish(std::ostream& report, Nanos end) {
    bool ok = failures_.empty();
    for (const std::string& failure : failures_) report << "glacius: " << failure << "\n";
    for (; next_ < shots_.size(); ++next_) {
        const ScheduledScreenshot& shot = shots_[next_];
        report << "glacius: no screenshot " << quotedPath(shot.file) << ": the program ended at " << toSeconds(end)
               << " s, before " << toSeconds(shot.at) << " s\n";
        ok = false;
    }
    return ok;
}

}  // namespace glacius::host
