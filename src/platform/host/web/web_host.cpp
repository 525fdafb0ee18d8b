#include "platform/host/web/web_host.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/host/web/browser_keys.h"

namespace glacius::platform::web {

namespace {

// The machine may run this far ahead of the real clock before the host
// sleeps. A browser's timers rarely wake sooner than a few milliseconds, so
// shorter sleeps would only cost the unwinding around them.
constexpr double kSleepThresholdMs = 6.0;
// The longest single sleep: keys and frames are seen within this time.
constexpr double kLongestSleepMs = 12.0;
// Behind the real clock by more than this, the host lets the time go.
constexpr double kMostLagMs = 50.0;
// Without a sleep for this long (a game that computes, or the fast mode),
// the host yields anyway so that the page stays responsive.
constexpr double kLongestBusyMs = 30.0;
// Before the start, the page is asked this often whether the player came.
constexpr double kStartPollMs = 30.0;
constexpr double kFramePeriodMs = 1000.0 / Display::kFramesPerSecond;

Nanos toNanos(double ms) { return static_cast<Nanos>(std::llround(ms * 1e6)); }
double toMs(Nanos t) { return static_cast<double>(t) / 1e6; }

}  // namespace

WebHost::WebHost(WebHostOptions options, Page& page) : options_(std::move(options)), page_(page) {
    originMs_ = page_.nowMs();
    lastYieldMs_ = originMs_;
    nextFrameMs_ = originMs_;
}

void WebHost::attach(const Display& display, Keyboard& keyboard) {
    display_ = &display;
    keyboard_ = &keyboard;
    showFrame(true);
}

double WebHost::realElapsedMs() const { return page_.nowMs() - originMs_; }
Nanos WebHost::realElapsed() const { return toNanos(realElapsedMs()); }

void WebHost::advance(Nanos duration) {
    if (duration <= 0) return;
    if (!running_) waitForStart();
    const Nanos target = machineTime_ + duration;
    if (options_.until && *options_.until <= target) {
        machineTime_ = std::max(machineTime_, *options_.until);
        if (!options_.fast) waitForRealTime();
        showFrame(false);
        throw RunEnded{};
    }
    machineTime_ = target;
    if (options_.fast)
        yieldNowAndThen();
    else
        waitForRealTime();
}

void WebHost::waitForStart() {
    while (!options_.fast && !page_.started()) page_.sleep(kStartPollMs);
    running_ = true;
    // The run starts now: machine time so far counts from this moment.
    originMs_ = page_.nowMs() - toMs(machineTime_);
    lastYieldMs_ = page_.nowMs();
    nextFrameMs_ = lastYieldMs_;
}

void WebHost::yieldNowAndThen() {
    const double realNow = page_.nowMs();
    if (realNow - lastYieldMs_ < kLongestBusyMs) return;
    showFrame(false);
    page_.sleep(0);
    lastYieldMs_ = page_.nowMs();
}

void WebHost::waitForRealTime() {
    const double aheadMs = toMs(machineTime_) - realElapsedMs();
    if (aheadMs < -kMostLagMs) originMs_ += -aheadMs;  // let the lost time go
    if (aheadMs <= kSleepThresholdMs) {
        service();
        yieldNowAndThen();
        return;
    }
    // Sleep until the real clock has caught up with the machine; the
    // operations that follow then run without sleeping until they are ahead
    // again, so on average the machine keeps exactly to the real clock.
    for (;;) {
        service();
        const double leftMs = toMs(machineTime_) - realElapsedMs();
        if (leftMs <= 0) break;
        const double untilFrame = std::max(0.0, nextFrameMs_ - page_.nowMs());
        page_.sleep(std::max(1.0, std::min({leftMs, untilFrame, kLongestSleepMs})));
    }
    lastYieldMs_ = page_.nowMs();
}

Nanos WebHost::gameClock() const {
    if (options_.fast || !running_) return machineTime_;
    return std::clamp<Nanos>(realElapsed(), 0, machineTime_);
}

void WebHost::deliverInput(Keyboard& keyboard, Nanos t) {
    keyboard_ = &keyboard;
    while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].at <= t) {
        keyboard.press(options_.keys[nextKey_++].stroke);
        ++keysPressed_;
    }
}

bool WebHost::pressBrowserKey(std::string_view key) {
    const std::optional<KeyStroke> stroke = keyStrokeForBrowserKey(key);
    if (!stroke) return false;
    press(*stroke);
    return true;
}

void WebHost::press(KeyStroke stroke) {
    if (keyboard_ == nullptr) return;
    keyboard_->press(stroke);
    ++keysPressed_;
}

void WebHost::service() {
    const double realNow = page_.nowMs();
    if (realNow < nextFrameMs_) return;
    nextFrameMs_ += kFramePeriodMs;
    if (nextFrameMs_ <= realNow) nextFrameMs_ = realNow + kFramePeriodMs;  // frames missed are not made up
    showFrame(false);
}

RgbImage WebHost::picture() const { return display_ == nullptr ? RgbImage{} : display_->render(machineTime_); }

void WebHost::showFrame(bool force) {
    if (display_ == nullptr) return;
    if (graphicsShown_.unchanged(*display_) && !force && shownValid_) return;
    RgbImage image = framePicture();
    // A still screen costs the look, not a drawing.
    if (!force && shownValid_ && image.width == shown_.width && image.height == shown_.height &&
        image.pixels == shown_.pixels)
        return;
    page_.present(image);
    ++framesShown_;
    shown_ = std::move(image);
    shownValid_ = true;
}

RgbImage WebHost::framePicture() const {
    // The display as it stands at the frame's time. A capture of each line as
    // the beam drew it (the window's raster-timed frames) would take the
    // place of this one call; screenshots stay the display at their time.
    return display_->render(machineTime_);
}

void WebHost::redraw() {
    if (shownValid_) page_.present(shown_);
}

}  // namespace glacius::platform::web
