#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

#include "platform/host/png_writer.h"

namespace glacius::platform::headless {

HeadlessHost::HeadlessHost(HeadlessOptions options) : VirtualClock(options.startTime), options_(std::move(options)) {
    std::stable_sort(options_.screenshots.begin(), options_.screenshots.end(),
                     [](const ScheduledScreenshot& a, const ScheduledScreenshot& b) { return a.at < b.at; });
}

void HeadlessHost::attach(const Display& display) {
    display_ = &display;
    takeScreenshotsUpTo(now());
}

void HeadlessHost::takeScreenshotsUpTo(Nanos t) {
    while (nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].at <= t) {
        const ScheduledScreenshot& shot = options_.screenshots[nextShot_++];
        if (display_ == nullptr) continue;
        // The screen does not change while time passes inside a wait, so the
        // picture at the shot's own time is the one showing now; only blinking
        // depends on the exact time.
        try {
            writePng(shot.file, display_->render(shot.at));
        } catch (const PngError& e) {
            failures_.push_back(e.what());
        }
    }
}

void HeadlessHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos target = now() + duration;
    if (options_.until && *options_.until <= target) {
        takeScreenshotsUpTo(*options_.until);
        setNow(std::max(now(), *options_.until));
        throw RunEndReached{};
    }
    takeScreenshotsUpTo(target);
    setNow(target);
}

void HeadlessHost::deliverInput(Keyboard& keyboard, Nanos t) {
    while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].at <= t)
        keyboard.press(options_.keys[nextKey_++].stroke);
}

bool HeadlessHost::finish(std::ostream& report) {
    bool ok = failures_.empty();
    for (const std::string& failure : failures_) report << "glacius: " << failure << "\n";
    for (; nextShot_ < options_.screenshots.size(); ++nextShot_) {
        const ScheduledScreenshot& shot = options_.screenshots[nextShot_];
        report << "glacius: no screenshot " << shot.file.string() << ": the program ended at " << toSeconds(now())
               << " s, before " << toSeconds(shot.at) << " s\n";
        ok = false;
    }
    return ok;
}

}  // namespace glacius::platform::headless
