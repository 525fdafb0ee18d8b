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
    : timeline_(plan, HostKind{true, std::nullopt}),
      saveScreenshot_(std::move(saveScreenshot)),
      window_(window),
      bindings_(windowKeyNaming()) {
    options_.fullscreen = window_.fullscreen();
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
        if (notesInTurn_.empty()) {
            window_.setTitleNote({});
        } else {
            showNote(notesInTurn_.front());
            notesInTurn_.pop_front();
        }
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
    if (overlayOpen() && !holding_) holdWhileOverlayOpen();
    if (redrawNeeded_ && display_ != nullptr) show(shown_, {}, true);
}

void SdlHost::holdWhileOverlayOpen() {
    holding_ = true;
    // The game's clock stops where the machine could follow it, so that
    // once the overlay closes the game takes up as if no time had passed.
    pacer_.pause(realNanos(RealClock::now()), machineTime_);
    if (soundHeld_) soundHeld_(true);
    showOverlay();
    try {
        // Only the window system wakes the host now: a key, the window
        // shown again, a signal's end of the run (seen within a second), or
        // the title's note to take back.
        while (overlayOpen()) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 1000) != 0) {
                handleEvent(event);
                while (SDL_PollEvent(&event) != 0) handleEvent(event);
            }
            if (titleBackAt_ && RealClock::now() >= *titleBackAt_) {
                titleBackAt_.reset();
                window_.setTitleNote({});
            }
            timeline_.endIfDue(machineTime_);
            if (overlayOpen() && redrawNeeded_) showOverlay();
        }
    } catch (...) {
        holding_ = false;
        throw;
    }
    holding_ = false;
    if (soundHeld_) soundHeld_(false);
    pacer_.resume(realNanos(RealClock::now()));
    lastPump_ = RealClock::now();
    redrawNeeded_ = true;  // the game's picture again
}

void SdlHost::showOverlay() {
    if (display_ == nullptr || !overlay_) return;
    RgbImage picture = shown_;
    overlay_->draw(picture);
    window_.present(picture, {}, true);
    redrawNeeded_ = false;
}

void SdlHost::useOverlay(Overlay::HelpSource help) {
    overlay_.emplace(bindings_, options_, std::move(help));
    overlay_->useButtons(Gamepads::overlayButtons());
}

std::string SdlHost::keyName(SDL_Keycode key, Uint16 modifiers) {
    const std::string name = SDL_GetKeyName(key);
    const bool modifierItself = key == SDLK_LALT || key == SDLK_RALT;
    return (modifiers & KMOD_ALT) != 0 && !modifierItself ? "Alt+" + name : name;
}

void SdlHost::openOverlay(KeyRole role) {
    if (!overlay_) return;
    overlay_->setOptions(options_, bindings_);
    if (role == KeyRole::Help)
        overlay_->showHelp();
    else
        overlay_->showOptions();
}

void SdlHost::overlayChangedOptions() {
    for (const std::string& warning : applyOptions(overlay_->options())) tell(warning);
    overlay_->setOptions(options_, bindings_);
}

bool SdlHost::overlayKey(const SDL_KeyboardEvent& event) {
    if (!overlay_) return false;
    const std::string name = keyName(event.keysym.sym, event.keysym.mod);
    if (!overlayOpen()) return false;
    // The host's own keys still act (F12 saves the game's picture, without
    // the overlay), but not while a role waits for its key.
    if (!overlay_->waitingForKey()) {
        const std::optional<KeyRole> role = roleOfKey(bindings_, event.keysym.sym, event.keysym.mod);
        if (role == KeyRole::Screenshot) {
            if (event.repeat == 0) saveHotkeyScreenshot();
            return true;
        }
        if (role == KeyRole::Fullscreen) {
            if (event.repeat == 0) {
                toggleFullscreen();
                showOverlay();
            }
            return true;
        }
    }
    using Move = OverlayKey::Move;
    Move move = Move::None;
    switch (event.keysym.sym) {
        case SDLK_UP: move = Move::Up; break;
        case SDLK_DOWN: move = Move::Down; break;
        case SDLK_LEFT: move = Move::Left; break;
        case SDLK_RIGHT: move = Move::Right; break;
        case SDLK_PAGEUP: move = Move::PageUp; break;
        case SDLK_PAGEDOWN: move = Move::PageDown; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: move = (event.keysym.mod & KMOD_ALT) != 0 ? Move::None : Move::Enter; break;
        case SDLK_ESCAPE: move = Move::Esc; break;
        default: break;
    }
    // A modifier on its own is no key to give a role.
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL ||
        key == SDLK_RCTRL || key == SDLK_LGUI || key == SDLK_RGUI)
        return true;
    if (event.repeat != 0 && overlay_->waitingForKey()) return true;
    const Overlay::Result result = overlay_->press(OverlayKey{move, name});
    if (result.optionsChanged) overlayChangedOptions();
    if (result.redraw && overlay_->open()) showOverlay();
    return true;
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
            if (const std::optional<KeyRole> role = gamepads_.handle(event); role && !overlayOpen()) act(*role, false);
            break;
    }
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& event) {
    if (overlayKey(event)) return;
    if (const std::optional<KeyRole> role = roleOfKey(bindings_, event.keysym.sym, event.keysym.mod)) {
        act(*role, event.repeat != 0);
        return;
    }
    // A held key's repeats are presses too, as the PC's typematic repeat.
    if (keyboard_ == nullptr || timeline_.replay()) return;
    if (const std::optional<KeyStroke> stroke = keyStrokeFor(event.keysym.sym, event.keysym.mod))
        typed_.push_back(*stroke);
}

void SdlHost::act(KeyRole role, bool repeat) {
    if (const std::optional<KeyStroke> stroke = machineKey(role)) {
        if (keyboard_ != nullptr && !timeline_.replay()) typed_.push_back(*stroke);
        return;
    }
    // The host's own roles act once for a key held down.
    if (repeat) return;
    switch (role) {
        case KeyRole::Screenshot: saveHotkeyScreenshot(); break;
        case KeyRole::Fullscreen: toggleFullscreen(); break;
        case KeyRole::Help:
        case KeyRole::Options: openOverlay(role); break;
        default: break;
    }
}

void SdlHost::toggleFullscreen() {
    window_.toggleFullscreen();
    redrawNeeded_ = true;
    if (options_.fullscreen == window_.fullscreen()) return;
    options_.fullscreen = window_.fullscreen();
    if (overlay_) overlay_->setOptions(options_, bindings_);
    if (optionsChanged_) optionsChanged_(options_);
}

std::vector<std::string> SdlHost::applyOptions(const PlayerOptions& options) {
    const PlayerOptions before = options_;
    options_ = options;
    bindings_ = KeyBindings(windowKeyNaming(), options.keys);
    options_.keys = bindings_.keys();
    std::vector<std::string> warnings = bindings_.warnings();
    for (std::string& warning : gamepads_.setButtons(options.buttons, options_.buttons))
        warnings.push_back(std::move(warning));
    if (options_.look != window_.look()) setLook(options_.look);
    screenshotSize_ = options_.screenshot;
    options_.volume = std::clamp(options.volume, 0, 100);
    if (setSoundLevel_) setSoundLevel_(options_.mute ? 0.0F : static_cast<float>(options_.volume) / 100.0F);
    if (options_.fullscreen != window_.fullscreen()) {
        window_.toggleFullscreen();
        redrawNeeded_ = true;
    }
    options_.fullscreen = window_.fullscreen();
    if (options_ != before && optionsChanged_) optionsChanged_(options_);
    return warnings;
}

void SdlHost::onSoundLevel(std::function<void(float)> setLevel) {
    setSoundLevel_ = std::move(setLevel);
    if (setSoundLevel_) setSoundLevel_(options_.mute ? 0.0F : static_cast<float>(options_.volume) / 100.0F);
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
    showNote(note);
}

void SdlHost::tellInTurn(const std::string& note) {
    std::cerr << "glacius: " << note << "\n";
    if (titleBackAt_)
        notesInTurn_.push_back(note);
    else
        showNote(note);
}

void SdlHost::showNote(const std::string& note) {
    window_.setTitleNote(note);
    titleBackAt_ = RealClock::now() + kTitleNoteTime;
}

}  // namespace glacius::host::sdl
