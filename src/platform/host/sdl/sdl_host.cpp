#include "platform/host/sdl/sdl_host.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <thread>
#include <utility>

#include "platform/host/png_writer.h"
#include "platform/host/sdl/key_mapping.h"

namespace glacius::platform::sdl {

namespace {

// The machine may run this far ahead of the real clock before the host
// sleeps: sleeping for every quarter-millisecond operation would cost more
// than it saves.
constexpr Nanos kSleepThreshold = milliseconds(1);
// Behind the real clock by more than this, the host lets the time go rather
// than have the game rush to catch up. Below it, small oversleeps are made
// good by the next waits, so the game keeps its pace on average.
constexpr Nanos kMostLag = milliseconds(50);
// Events are polled at most this often at operation boundaries; a tight loop
// of operations would otherwise spend its time asking for them.
constexpr auto kPollInterval = std::chrono::milliseconds(4);
// The longest single sleep: keys pressed during a long wait still reach the
// keyboard model (and Ctrl+C still ends the program) within this time.
constexpr auto kLongestSleep = std::chrono::milliseconds(8);
const auto kFramePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(1.0 / Display::kFramesPerSecond));

std::string hotkeyScreenshotName(std::time_t t, int attempt) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("glacius-") + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".png";
}

}  // namespace

SdlHost::SdlHost(SdlHostOptions options)
    : options_(std::move(options)), window_(options_.window), screenshots_(std::move(options_.screenshots)) {
    origin_ = RealClock::now();
    publishGameClock();
    lastPump_ = origin_;
    nextFrame_ = origin_;
}

void SdlHost::attach(const Display& display, Keyboard& keyboard) {
    display_ = &display;
    keyboard_ = &keyboard;
    screenshots_.takeUpTo(machineTime_, display_);
    showFrame(true);
    nextFrame_ = RealClock::now() + kFramePeriod;
}

Nanos SdlHost::realElapsed() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(RealClock::now() - origin_).count();
}

void SdlHost::advance(Nanos duration) {
    if (duration <= 0) return;
    const Nanos target = machineTime_ + duration;
    if (options_.until && *options_.until <= target) {
        machineTime_ = std::max(machineTime_, *options_.until);
        waitForRealTime();
        screenshots_.takeUpTo(*options_.until, display_);
        throw RunEnded{false};
    }
    machineTime_ = target;
    // Nothing on the screen changes while time passes, so the screenshots
    // that fall due now show what they would have shown at their own time.
    screenshots_.takeUpTo(machineTime_, display_);
    waitForRealTime();
}

void SdlHost::waitForRealTime() {
    const Nanos ahead = machineTime_ - realElapsed();
    publishGameClock();
    if (ahead < -kMostLag) {
        origin_ += std::chrono::nanoseconds(-ahead);  // let the lost time go
        publishGameClock();
        return;
    }
    if (ahead <= kSleepThreshold) return;
    // Sleep until the real clock is as far past the machine as the machine
    // was allowed ahead of it: the operations that follow then run without
    // sleeping until they are ahead again. So the host wakes once every two
    // milliseconds of machine time, not at every one, and on average the
    // machine keeps exactly to the real clock.
    const Nanos wakeAt = machineTime_ + kSleepThreshold;
    for (;;) {
        service(false);
        const Nanos left = wakeAt - realElapsed();
        if (left <= 0) break;
        const auto untilFrame = std::max(nextFrame_ - RealClock::now(), RealClock::duration::zero());
        const auto sleep = std::min<RealClock::duration>({std::chrono::nanoseconds(left), untilFrame, kLongestSleep});
        if (sleep > RealClock::duration::zero()) std::this_thread::sleep_for(sleep);
    }
}

Nanos SdlHost::gameClock() const {
    const Nanos real =
        std::chrono::duration_cast<std::chrono::nanoseconds>(RealClock::now().time_since_epoch()).count() -
        publishedOrigin_.load(std::memory_order_acquire);
    return std::max<Nanos>(0, std::min(real, publishedMachineTime_.load(std::memory_order_acquire)));
}

void SdlHost::publishGameClock() {
    publishedOrigin_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(origin_.time_since_epoch()).count(),
                           std::memory_order_release);
    publishedMachineTime_.store(machineTime_, std::memory_order_release);
}

void SdlHost::deliverInput(Keyboard& keyboard, Nanos now) {
    keyboard_ = &keyboard;
    (void)now;
    const bool pushed = nextKey_ < options_.keys.size() && options_.keys[nextKey_].at <= machineTime_;
    if (pushed) pushScriptedKeys();
    service(pushed);
}

void SdlHost::service(bool forcePoll) {
    const RealClock::time_point realNow = RealClock::now();
    if (forcePoll || realNow - lastPump_ >= kPollInterval) {
        lastPump_ = realNow;
        pumpEvents();
    }
    presentIfDue(realNow);
}

void SdlHost::pushScriptedKeys() {
    while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].at <= machineTime_) {
        const headless::ScriptedKey& scripted = options_.keys[nextKey_++];
        const std::optional<SdlKey> key = sdlKeyFor(scripted.stroke);
        if (!key) continue;
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = window_.id();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key->key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key->key);
        event.key.keysym.mod = key->modifiers;
        SDL_PushEvent(&event);
    }
}

void SdlHost::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT: throw RunEnded{true};
            case SDL_KEYDOWN: handleKeyDown(event.key); break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{true};
                redrawNeeded_ = true;  // exposed, resized, moved: paint it again
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: redrawNeeded_ = true; break;
            default: break;
        }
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
    if (keyboard_ == nullptr) return;
    if (const std::optional<KeyStroke> stroke = keyStrokeFor(key, event.keysym.mod)) keyboard_->press(*stroke);
}

void SdlHost::presentIfDue(RealClock::time_point realNow) {
    if (realNow < nextFrame_) return;
    nextFrame_ += kFramePeriod;
    if (nextFrame_ <= realNow) nextFrame_ = realNow + kFramePeriod;  // frames missed are not made up
    showFrame(false);
}

void SdlHost::showFrame(bool force) {
    if (display_ == nullptr) return;
    if (graphicsShown_.unchanged(*display_) && !force && !redrawNeeded_) return;
    RgbImage image = display_->render(machineTime_);
    // A frame like the one on the window is not sent again: a still screen
    // costs nothing but the look.
    if (!force && !redrawNeeded_ && image.width == shown_.width && image.height == shown_.height &&
        image.pixels == shown_.pixels)
        return;
    window_.present(image);
    if (firstFrame_ == RealClock::time_point{}) firstFrame_ = RealClock::now();
    redrawNeeded_ = false;
    shown_ = std::move(image);
}

void SdlHost::saveHotkeyScreenshot() {
    if (display_ == nullptr) return;
    const std::time_t t = std::time(nullptr);
    std::filesystem::path file;
    for (int attempt = 1;; ++attempt) {
        file = options_.screenshotDirectory / hotkeyScreenshotName(t, attempt);
        std::error_code error;
        if (!std::filesystem::exists(file, error)) break;
    }
    try {
        writePng(file, display_->render(machineTime_));
        std::cerr << "glacius: screenshot saved as " << file.lexically_normal().string() << "\n";
    } catch (const PngError& e) {
        std::cerr << "glacius: no screenshot: " << e.what() << "\n";
    }
}

bool SdlHost::finish(std::ostream& report) { return screenshots_.finish(report, machineTime_); }

}  // namespace glacius::platform::sdl
