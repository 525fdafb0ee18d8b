#include "host/web/web_host.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/web/browser_keys.h"

namespace glacius::host::web {

namespace {

// The machine may run this far ahead of the real clock before the host
// sleeps: two frames, the lead the window allows while no sound is queued
// (real_time_pacer.h). A key then waits at most that long for the game to
// see it, and a loop of small steps (a machine waiting for a coin) wakes the
// page about once every two frames, at the sound node's buffers
// (Page::sleepAbout), not at every few milliseconds.
constexpr double kSleepThresholdMs = 33.0;
// The longest single sleep. Keys reach the keyboard while the host sleeps,
// and the host wakes for every frame that changes the picture, so a longer
// sleep loses nothing; but every wake-up costs the page the unwinding and
// rewinding of the game's stack around it.
constexpr double kLongestSleepMs = 250.0;
// Without a sleep for this long (a game that computes, or the fast mode),
// the host yields anyway so that the page stays responsive.
constexpr double kLongestBusyMs = 30.0;
// Before the start, the page is asked this often whether the player came.
constexpr double kStartPollMs = 30.0;
// A hidden page is asked this often whether it is seen again.
constexpr double kHiddenPollMs = 100.0;
// The sound is asked this often, at most this many times, whether it has
// stopped or started again as asked.
constexpr double kSoundPollMs = 2.0;
constexpr int kMostSoundPolls = 100;

Nanos toNanos(double ms) { return static_cast<Nanos>(std::llround(ms * 1e6)); }
double toMs(Nanos t) { return static_cast<double>(t) / 1e6; }

}  // namespace

WebHost::WebHost(const RunPlan& plan, Page& page, bool fast)
    : timeline_(plan, HostKind{!fast, std::nullopt}), fast_(fast), page_(page), bindings_(pageKeyNaming()) {
    pacer_.startAt(realNow());
    lastYieldMs_ = page_.nowMs();
}

void WebHost::attach(const Display& display, Keyboard& keyboard) {
    display_ = &display;
    keyboard_ = &keyboard;
    showFrame(true);
}

Nanos WebHost::realNow() const { return toNanos(page_.nowMs()); }
Nanos WebHost::realElapsed() const { return pacer_.elapsed(realNow()); }

void WebHost::advance(Nanos duration) {
    if (duration <= 0) return;
    if (!running_) waitForStart();
    const Nanos target = machineTime_ + duration;
    const Nanos to = timeline_.reach(machineTime_, target);
    // The beam draws the display as it stands until the time has passed.
    if (!fast_ && display_ != nullptr) frames_.pass(*display_, machineTime_, to);
    machineTime_ = to;
    timeline_.takeScreenshots(machineTime_, display_);
    if (timeline_.endsAt(machineTime_)) {
        if (!fast_) waitForRealTime();
        showFrame(false);
        RunTimeline::end();
    }
    if (fast_)
        yieldNowAndThen();
    else if (machineTime_ >= nextLook_ || page_.hidden() || overlayOpen())  // the real clock only where it matters
        waitForRealTime();
}

void WebHost::waitForStart() {
    while (!fast_ && !page_.started()) page_.sleep(kStartPollMs);
    running_ = true;
    // The run starts now: machine time so far counts from this moment.
    pacer_.startAt(realNow(), machineTime_);
    lastYieldMs_ = page_.nowMs();
}

void WebHost::yieldNowAndThen() {
    if (page_.nowMs() - lastYieldMs_ < kLongestBusyMs) return;
    showFrame(false);
    page_.sleep(0);
    lastYieldMs_ = page_.nowMs();
}

void WebHost::waitWhileHidden() {
    // The clock stops once the sound has stopped and starts again once the
    // sound has, so that neither runs on without the other and the sound
    // takes up where it stood, skipping nothing. (The browser then asks for
    // the node's buffers all at once, which the sound bridges by holding for
    // a moment.)
    page_.suspendSound(true);
    waitForSound();
    pacer_.pause(realNow(), machineTime_);
    while (page_.hidden()) page_.sleep(kHiddenPollMs);
    page_.suspendSound(false);
    waitForSound();
    pacer_.resume(realNow());
    lastYieldMs_ = page_.nowMs();
}

void WebHost::waitWhileOverlayOpen() {
    // As while hidden: the sound stops, then the clock; the overlay's keys
    // and buttons come while the host sleeps, and it closes the overlay.
    page_.suspendSound(true);
    waitForSound();
    pacer_.pause(realNow(), machineTime_);
    showOverlay();
    while (overlayOpen()) page_.sleep(kHiddenPollMs);
    page_.suspendSound(false);
    waitForSound();
    pacer_.resume(realNow());
    lastYieldMs_ = page_.nowMs();
    redraw();
}

void WebHost::showOverlay() {
    if (!overlay_ || !shownValid_) return;
    RgbImage picture = shown_;
    overlay_->draw(picture);
    page_.present(picture);
}

void WebHost::useOverlay(const PlayerOptions& options, Overlay::HelpSource help,
                         std::function<void(const PlayerOptions&)> changed) {
    overlay_.emplace(bindings_, options, std::move(help));
    optionsChanged_ = std::move(changed);
}

bool WebHost::overlayKey(std::string_view code) {
    if (!overlay_ || fast_) return false;
    const std::string name(code);
    if (!overlay_->open()) {
        const std::optional<KeyRole> role = bindings_.roleOf(name);
        if (role == KeyRole::Help)
            toggleOverlay(Overlay::View::Help);
        else if (role == KeyRole::Options)
            toggleOverlay(Overlay::View::Options);
        else
            return false;
        return true;
    }
    using Move = OverlayKey::Move;
    Move move = Move::None;
    if (code == "ArrowUp")
        move = Move::Up;
    else if (code == "ArrowDown")
        move = Move::Down;
    else if (code == "ArrowLeft")
        move = Move::Left;
    else if (code == "ArrowRight")
        move = Move::Right;
    else if (code == "PageUp")
        move = Move::PageUp;
    else if (code == "PageDown")
        move = Move::PageDown;
    else if (code == "Enter" || code == "NumpadEnter")
        move = Move::Enter;
    else if (code == "Escape")
        move = Move::Esc;
    // A modifier on its own is no key to give a role.
    if (code.starts_with("Shift") || code.starts_with("Control") || code.starts_with("Alt") || code.starts_with("Meta"))
        return true;
    const Overlay::Result result = overlay_->press(OverlayKey{move, name});
    if (result.optionsChanged) {
        bindings_ = overlay_->bindings();
        if (optionsChanged_) optionsChanged_(overlay_->options());
    }
    if (result.redraw) {
        if (overlay_->open())
            showOverlay();
        else
            redraw();
    }
    return true;
}

void WebHost::toggleOverlay(Overlay::View view) {
    if (!overlay_ || fast_) return;
    if (overlay_->view() == view)
        overlay_->close();
    else if (view == Overlay::View::Help)
        overlay_->showHelp();
    else if (view == Overlay::View::Options)
        overlay_->showOptions();
    if (overlay_->open())
        showOverlay();
    else
        redraw();
}

void WebHost::pageVolume(int volume, bool mute) {
    if (!overlay_) return;
    PlayerOptions options = overlay_->options();
    options.volume = volume;
    options.mute = mute;
    overlay_->setOptions(options);
    if (overlay_->open()) showOverlay();
}

void WebHost::waitForSound() {
    for (int i = 0; i < kMostSoundPolls && !page_.soundSettled(); ++i) page_.sleep(kSoundPollMs);
}

void WebHost::waitForRealTime() {
    nextLook_ = RealTimePacer::nextLook(machineTime_);
    if (page_.hidden()) waitWhileHidden();
    if (overlayOpen()) waitWhileOverlayOpen();
    const double aheadMs = toMs(machineTime_ - pacer_.letLostTimeGo(machineTime_, realNow()));
    if (aheadMs <= kSleepThresholdMs) {
        service();
        yieldNowAndThen();
        return;
    }
    // Sleep until the real clock has caught up with the machine; the
    // operations that follow then run without sleeping until they are ahead
    // again, so on average the machine keeps exactly to the real clock.
    for (;;) {
        if (page_.hidden()) waitWhileHidden();
        if (overlayOpen()) waitWhileOverlayOpen();
        service();
        const double leftMs = toMs(machineTime_ - realElapsed());
        if (leftMs <= 0) break;
        const double untilFrame = toMs(untilNextChangedFrame());
        const double ms = std::max(1.0, std::min({leftMs, untilFrame, kLongestSleepMs}));
        // Only a frame must be shown on time; the machine may fall a little
        // behind the real clock, and catches up as it wakes, or stay a little
        // ahead of it.
        if (untilFrame < ms + Page::kMostLateMs) {
            page_.sleep(ms);
            continue;
        }
        page_.sleepAbout(ms);
        service();
        break;
    }
    lastYieldMs_ = page_.nowMs();
}

Nanos WebHost::gameClock() const {
    if (fast_ || !running_) return machineTime_;
    return pacer_.gameClock(realNow(), machineTime_);
}

void WebHost::deliverInput(Keyboard& keyboard, Nanos t) {
    keyboard_ = &keyboard;
    keysPressed_ += timeline_.keys().pressDue(keyboard, t);
}

bool WebHost::pressBrowserKey(std::string_view key) {
    const std::optional<KeyStroke> stroke = keyStrokeForBrowserKey(key);
    if (!stroke) return false;
    press(*stroke);
    return true;
}

WebHost::PageKey WebHost::pressPageKey(std::string_view code, std::string_view key, bool alt) {
    if (const std::optional<KeyRole> role = roleOfBrowserKey(bindings_, code, alt)) {
        if (const std::optional<KeyStroke> stroke = machineKey(*role)) {
            press(*stroke);
            return PageKey::Taken;
        }
        switch (*role) {
            case KeyRole::Screenshot: return PageKey::Screenshot;
            case KeyRole::Fullscreen: return PageKey::Fullscreen;
            default:
                if (overlay_) toggleOverlay(*role == KeyRole::Help ? Overlay::View::Help : Overlay::View::Options);
                if (overlayKey_) overlayKey_(*role);
                return PageKey::Taken;
        }
    }
    if (alt) return PageKey::NotTaken;
    return pressBrowserKey(key) ? PageKey::Taken : PageKey::NotTaken;
}

std::vector<std::string> WebHost::setKeys(const std::array<std::string, kKeyRoles>& keys) {
    bindings_ = KeyBindings(pageKeyNaming(), keys);
    if (overlay_) overlay_->setOptions(overlay_->options(), bindings_);
    return bindings_.warnings();
}

void WebHost::press(KeyStroke stroke) {
    if (keyboard_ == nullptr || timeline_.replay() || overlayOpen()) return;
    keyboard_->press(stroke);
    ++keysPressed_;
}

void WebHost::service() { showFrame(false); }

Nanos WebHost::untilNextChangedFrame() const {
    // A frame that changes the picture is shown at its own time; one the
    // machine has not drawn yet, or that shows nothing new, is no reason to wake.
    return RealTimePacer::untilChangedFrame(frames_, lastFrameDue_ + 1, RasterFrames::lastWholeFrameAt(machineTime_),
                                            realElapsed());
}

RgbImage WebHost::picture() const { return display_ == nullptr ? RgbImage{} : display_->render(machineTime_); }

void WebHost::showFrame(bool force) {
    // The overlay stays on the page until it closes.
    if (display_ == nullptr || overlayOpen()) return;
    if (!force && running_ && !fast_) {
        showRasterFrame();
        return;
    }
    // The display as it stands (the first frame, the fast mode): a still
    // graphics screen costs the look, not a drawing.
    if (graphicsShown_.unchanged(*display_) && !force && shownValid_) return;
    RgbImage image = display_->render(machineTime_);
    if (!force && shownValid_ && image.width == shown_.width && image.height == shown_.height &&
        image.pixels == shown_.pixels)
        return;
    present(image);
}

void WebHost::showRasterFrame() {
    // The newest frame whole by the real clock, but never one the machine has
    // not drawn (so that time let go does not leave the frames ahead).
    const std::int64_t due = RealTimePacer::dueFrame(realElapsed(), machineTime_);
    if (due <= lastFrameDue_) return;
    lastFrameDue_ = due;
    // A frame that shows nothing new is passed over without a look.
    if (!frames_.changedUpTo(due) || !frames_.take(due, *display_, taken_) || taken_.changed.empty()) return;
    present(*taken_.image);
}

void WebHost::present(const RgbImage& image) {
    page_.present(image);
    ++framesShown_;
    shown_ = image;
    shownValid_ = true;
}

void WebHost::redraw() {
    if (overlayOpen())
        showOverlay();
    else if (shownValid_)
        page_.present(shown_);
}

}  // namespace glacius::host::web
