#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <iostream>
#include <thread>
#include <utility>

#include "host/sdl/key_mapping.h"

namespace glacius::host::sdl {

namespace {

// Events are polled at most this often at operation boundaries, while the
// machine does not sleep; a tight loop of operations would otherwise spend
// its time asking for them.
constexpr auto kPollInterval = std::chrono::milliseconds(4);
// The longest single sleep: while the machine waits long (a note of a
// tune), the host's own keys (F12, Alt+Enter), a window to paint again after
// it was covered, Ctrl+C and a controller plugged in are seen within it.
constexpr Nanos kLongestSleep = milliseconds(100);
// How long a note stays in the window's title: enough to read a path.
constexpr auto kTitleNoteTime = std::chrono::seconds(5);

}  // namespace

SdlHost::SdlHost(const RunPlan& plan, WindowOptions window, ScreenshotSaver saveScreenshot)
    : timeline_(plan, HostKind{true, std::nullopt}), saveScreenshot_(std::move(saveScreenshot)), window_(window) {
    const RealClock::time_point start = RealClock::now();
    pacer_.startAt(realNanos(start));
    publishGameClock();
    lastPump_ = start;
    gamepads_.start();
}

void SdlHost::attach(const Display& display, Keyboard& keyboard) {
    display_ = &display;
    keyboard_ = &keyboard;
    timeline_.takeScreenshots(machineTime_, display_);
    show(display_->render(machineTime_), {}, true);
}

void SdlHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos target = machineTime_ + duration;
    const Nanos to = timeline_.reach(machineTime_, target);
    const bool ends = timeline_.endTimeBy(target);
    // The beam draws the display as it stands until the time has passed.
    if (display_ != nullptr) frames_.pass(*display_, machineTime_, to);
    machineTime_ = to;
    publishGameClock();
    // Nothing on the screen changes while time passes, so the screenshots
    // that fall due now show what they would have shown at their own time.
    timeline_.takeScreenshots(machineTime_, display_);
    // A waiting loop of key reads makes tens of thousands of operations a
    // second: the real clock, the pacing and the window are looked at only
    // where they can have changed (real_time_pacer.h), and when a sound was
    // queued since the last look (the machine then runs less far ahead).
    if (ends || machineTime_ >= nextLook_ || soundQueuedSinceLook()) waitForRealTime();
    timeline_.endIfDue(machineTime_);
}

Nanos SdlHost::realNanos(RealClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

bool SdlHost::soundQueuedSinceLook() const { return speaker_ != nullptr && speaker_->queueEnd() != lookedQueueEnd_; }

void SdlHost::waitForRealTime() {
    nextLook_ = RealTimePacer::nextLook(machineTime_);
    if (speaker_ != nullptr) lookedQueueEnd_ = speaker_->queueEnd();
    RealClock::time_point realNow = RealClock::now();
    const Nanos real = pacer_.letLostTimeGo(machineTime_, realNanos(realNow));
    // The machine runs on, without sleeping, until it has passed the moment
    // the next frame is whole (two frames when no sound is queued); then the
    // host sleeps until the real clock reaches the newest frame the machine
    // has passed.
    const bool quiet = speaker_ == nullptr || lookedQueueEnd_ <= sampleAtOrAfter(machineTime_);
    const Nanos wakeAt = RealTimePacer::sleepUntil(machineTime_, real, quiet);
    const std::int64_t passed = RasterFrames::lastWholeFrameAt(machineTime_);
    service(realNow);
    if (wakeAt == RealTimePacer::kNoFrame) return;
    for (;;) {
        const Nanos now = pacer_.elapsed(realNanos(RealClock::now()));
        if (now >= wakeAt) break;
        // A frame that changes the picture is shown at its own time.
        const Nanos untilFrame =
            RealTimePacer::untilChangedFrame(frames_, RasterFrames::lastWholeFrameAt(now) + 1, passed - 1, now);
        waitForEvents(std::min({wakeAt - now, untilFrame, kLongestSleep}));
        // On waking, the frame that fell due meanwhile is shown at once.
        service(RealClock::now());
    }
}

void SdlHost::waitForEvents(Nanos longest) {
    if (longest <= 0) return;
    // A plain sleep, and one look at the events on waking: the game can act
    // on a key only when the machine goes on, and the host looks before it
    // lets it. Waiting in the window system for the events instead would
    // wake the host for every one of them (and pump for each) to no gain.
    std::this_thread::sleep_for(std::chrono::nanoseconds(longest));
    lastPump_ = RealClock::now();
    pumpEvents();
}

Nanos SdlHost::gameClock() const {
    return pacer_.gameClock(realNanos(RealClock::now()), publishedMachineTime_.load(std::memory_order_acquire));
}

void SdlHost::publishGameClock() { publishedMachineTime_.store(machineTime_, std::memory_order_release); }

void SdlHost::deliverInput(Keyboard& keyboard, Nanos now) {
    keyboard_ = &keyboard;
    // Keys typed before a scripted key comes go first, though the machine
    // may be ahead of the real clock when it comes.
    KeyFeed& keys = timeline_.keys();
    if (keys.due(now) && !timeline_.replay()) {
        lastPump_ = RealClock::now();
        pumpEvents();
    }
    for (const KeyStroke& stroke : typed_) keyboard.press(stroke);
    if (!typed_.empty() && keyTaken_) keyTaken_();
    typed_.clear();
    keys.pressDue(keyboard, now);
}

void SdlHost::service(RealClock::time_point realNow) {
    if (titleBackAt_ && realNow >= *titleBackAt_) {
        titleBackAt_.reset();
        window_.setTitleNote({});
    }
    if (realNow - lastPump_ >= kPollInterval) {
        lastPump_ = realNow;
        pumpEvents();
    }
    presentIfDue(pacer_.elapsed(realNanos(realNow)));
}

void SdlHost::pumpEvents() {
    gamepads_.update(lastPump_);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(event);
    if (redrawNeeded_ && display_ != nullptr) show(shown_, {}, true);
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: RunTimeline::end();
        case SDL_KEYDOWN: handleKeyDown(event.key); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) RunTimeline::end();
            window_.settleOnDesktop();
            redrawNeeded_ = true;  // exposed, resized, moved: paint it again
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: redrawNeeded_ = true; break;
        default:
            if (const std::optional<KeyStroke> stroke = gamepads_.handle(event);
                stroke && keyboard_ != nullptr && !timeline_.replay())
                typed_.push_back(*stroke);
            break;
    }
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (event.repeat == 0) {
            window_.toggleFullscreen();
            redrawNeeded_ = true;
        }
        return;
    }
    if (key == SDLK_F12) {
        if (event.repeat == 0) saveHotkeyScreenshot();
        return;
    }
    // A held key's repeats are presses too, as the PC's typematic repeat.
    if (keyboard_ == nullptr || timeline_.replay()) return;
    if (const std::optional<KeyStroke> stroke = keyStrokeFor(key, event.keysym.mod)) typed_.push_back(*stroke);
}

void SdlHost::presentIfDue(Nanos real) {
    if (display_ == nullptr) return;
    const std::int64_t due = RealTimePacer::dueFrame(real, machineTime_);
    if (due <= lastFrameDue_) return;
    // A frame that shows nothing new is passed over without a look.
    if (!frames_.changedUpTo(due)) {
        lastFrameDue_ = due;
        return;
    }
    if (!frames_.take(due, *display_, taken_)) return;  // the machine has not drawn it yet
    lastFrameDue_ = due;
    if (taken_.changed.empty()) return;  // a frame like the one on the window is not sent again
    std::vector<RowBand> changed;
    for (const RasterFrames::LineBand& band : taken_.changed) changed.push_back(RowBand{band.first, band.end});
    show(*taken_.image, changed, taken_.whole);
}

void SdlHost::show(const RgbImage& image, const std::vector<RowBand>& changed, bool whole) {
    whole = whole || redrawNeeded_ || image.width != shown_.width || image.height != shown_.height;
    window_.present(image, changed, whole);
    if (firstFrame_ == RealClock::time_point{}) firstFrame_ = RealClock::now();
    redrawNeeded_ = false;
    if (&image == &shown_) return;
    // What the window shows, to paint it again when it needs it.
    if (whole) {
        shown_ = image;
        return;
    }
    const auto width = static_cast<std::ptrdiff_t>(image.width);
    for (const RowBand& band : changed)
        std::copy(image.pixels.begin() + band.first * width, image.pixels.begin() + band.end * width,
                  shown_.pixels.begin() + band.first * width);
}

void SdlHost::setLook(Look look) {
    window_.setLook(look);
    redrawNeeded_ = true;
    if (display_ != nullptr) show(shown_, {}, true);
}

void SdlHost::saveHotkeyScreenshot() {
    if (display_ == nullptr || !saveScreenshot_) return;
    tell(saveScreenshot_(display_->render(machineTime_),
                         screenshotSize_ == ScreenshotSize::Raw ? std::nullopt : std::optional<Look>(window_.look())));
}

void SdlHost::tell(const std::string& note) {
    std::cerr << "glacius: " << note << "\n";
    window_.setTitleNote(note);
    titleBackAt_ = RealClock::now() + kTitleNoteTime;
}

}  // namespace glacius::host::sdl
