// The window host: the game on real time, in a window.
//
// The machine's time runs ahead of the real clock by the modelled cost of
// each operation. The host lets it run ahead until it has passed the time at
// which the monitor's next frame is whole, and then sleeps until the real
// clock reaches that frame: so a machine that only waits for a key wakes the
// host once a frame, and a key pressed is acted on within that frame. While
// no sound is queued it may run two frames ahead (real_time_pacer.h): the
// host then wakes once every two frames, and a key waits at most those two. The
// host looks at the window's events each time it wakes, before the machine
// goes on (the game can only act on a key then), and at least every 100 ms
// in a long wait; a frame that changed is presented at its time (frames are
// drawn line by line as the beam passed, raster_frames.h). A frame that
// shows nothing new costs nothing. The host looks at the real clock only
// where the machine passes a frame's end, every 4 ms of machine time and when
// a sound is queued, not at every operation: a loop of key reads makes tens
// of thousands a second. When the machine falls behind
// the real clock (a slow computer, a stalled window) the game does not rush
// to catch up: the host lets the lost time go.
//
// Game controllers are taken as they are plugged in and out: by default the
// D-pad and the left stick are the cursor keys, A Space, B and Back Esc,
// Start Enter, Y F10 (gamepad.h).
//
// Keys have roles (key_bindings.h): a key given one of the machine's roles
// presses that role's PC key (whichever key gives it, the game sees Space,
// Enter, Esc, a cursor key or F10), one given the host's own does the
// host's: by default Alt+Enter switches between the window and the whole
// desktop; F12 hands the picture to the program to save (as the player
// sees it, 1600x1200 in the window's look, or the raw picture with its
// pixels' shape: as_seen_picture.h), and the window's title tells for a few seconds what the program said of it (where
// it went, or why it could not be saved). Every other key goes to the game as it is, letters always. Scripted keys do
// not pass through the window: they are pressed into the keyboard as in every host (key_feed.h), F12 too.
//
// F1 opens the help overlay and F2 the options (overlay.h). While one is
// open the game stands still: its clock stops where it stood (as the pacer
// pauses), no key reaches it, the sound device is held, and the host sleeps
// in the window system until an event comes. Once it closes, the game goes
// on exactly where it stood, so a recording made across it replays the same.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <deque>
#include <map>

#include "host/sdl/gamepad.h"
#include "host/sdl/sdl_window.h"
#include "host/shared/key_bindings.h"
#include "host/shared/overlay.h"
#include "host/shared/player_options.h"
#include "host/shared/raster_frames.h"
#include "host/shared/real_time_pacer.h"
#include "host/shared/run_timeline.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/machine.h"

namespace glacius::host::sdl {

using namespace platform;

class SdlHost final : public Clock, public InputSource {
public:
    // Saves the picture that F12 took: as the player sees it in the look
    // given (as_seen_picture.h), or the raw picture when none is; returns
    // what to tell the player.
    using ScreenshotSaver = std::function<std::string(const RgbImage& picture, std::optional<Look> asSeenIn)>;

    // Opens the window; SDL's video subsystem must be initialised. F12's
    // pictures go to `saveScreenshot` (without one F12 does nothing).
    SdlHost(const RunPlan& plan, WindowOptions window, ScreenshotSaver saveScreenshot);

    // The display to show and the keyboard to feed. Shows the first frame.
    void attach(const Display& display, Keyboard& keyboard);
    // The speaker whose queue tells whether sound is playing: while none is,
    // the machine may run further ahead of the real clock (real_time_pacer.h).
    void listenTo(const Speaker& speaker) { speaker_ = &speaker; }
    // Called as keys typed in the window reach the game's keyboard (for
    // measurements).
    void onKeyTaken(std::function<void()> taken) { keyTaken_ = std::move(taken); }

    Nanos now() const override { return machineTime_; }
    void advance(Nanos duration) override;
    TimeOfDay timeOfDay() const override { return timeline_.timeOfDay(machineTime_); }

    // Hands the keyboard the keys typed since the last operation began, then
    // the scripted keys due.
    void deliverInput(Keyboard& keyboard, Nanos now) override;
    void deliverWaited(Keyboard& keyboard, Nanos now) override { deliverInput(keyboard, now); }
    bool moreToCome() const override { return timeline_.keys().moreToCome(); }

    RunTimeline& timeline() { return timeline_; }

    // The game's clock for the audio device's thread: real time since the
    // start, less the time let go, but never past the machine's own time
    // (the sound can only follow what the game has done). Safe from any
    // thread.
    Nanos gameClock() const;

    const Window& window() const { return window_; }

    // The player's options, applied at once: the keys' and the buttons' roles, fullscreen,
    // and the sound's level (volume, mute) through onSoundLevel's call (the
    // game's own F10 switch stays as it is). Keys that cannot have their
    // role keep the one they had, and buttons not there or given no role
    // that is keep their default; returns a line for each.
    std::vector<std::string> applyOptions(const PlayerOptions& options);
    // The options in force (the keys as the bindings hold them).
    const PlayerOptions& options() const { return options_; }
    const KeyBindings& keyBindings() const { return bindings_; }
    // Sets the sound's level, 0 to 1 (the audio device's); called at once
    // with the level in force.
    void onSoundLevel(std::function<void(float level)> setLevel);
    // Called after the options changed, by applyOptions or by the host
    // itself (Alt+Enter): to remember them.
    void onOptionsChanged(std::function<void(const PlayerOptions&)> changed) { optionsChanged_ = std::move(changed); }
    // The controllers' buttons given other roles (button name -> role
    // name), the others their defaults, as applyOptions gives
    // PlayerOptions::buttons; returns a line for each that could not be
    // taken.
    std::vector<std::string> giveButtons(const std::map<std::string, std::string>& roles) {
        PlayerOptions options = options_;
        options.buttons = roles;
        return applyOptions(options);
    }

    // Tells the player in the window's title for a few seconds (and on
    // stderr), at once.
    void tell(const std::string& note);
    // The same, after the notes told before it have had their few seconds.
    void tellInTurn(const std::string& note);

    // The help and options overlay, with what the help says (the keys of the
    // screen in view, the rules); it starts from the options in force.
    // Without it, the help and options keys do nothing.
    void useOverlay(Overlay::HelpSource help);
    // Called with true as an overlay opens (the sound stops where it is) and
    // false as it closes.
    void onSoundHeld(std::function<void(bool)> held) { soundHeld_ = std::move(held); }
    bool overlayOpen() const { return overlay_ && overlay_->open(); }
    // SDL's name of a key going down with `modifiers`, "Alt+" before it with Alt.
    static std::string keyName(SDL_Keycode key, Uint16 modifiers);
    // Draws the picture in `look` from now on, at once.
    void setLook(Look look);
    // What F12 saves: the picture as seen, or the raw picture.
    void setScreenshotSize(ScreenshotSize size) { screenshotSize_ = size; }

    // Real time at which the first frame was presented (for measurements).
    std::chrono::steady_clock::time_point firstFrameTime() const { return firstFrame_; }

private:
    using RealClock = std::chrono::steady_clock;

    static Nanos realNanos(RealClock::time_point t);
    void publishGameClock();
    // Looks at the real clock: lets lost time go, sleeps while the machine
    // is ahead, looks after the window.
    void waitForRealTime();
    bool soundQueuedSinceLook() const;
    void service(std::chrono::steady_clock::time_point realNow);
    void pumpEvents();
    void handleEvent(const SDL_Event& event);
    void waitForEvents(Nanos longest);
    void handleKeyDown(const SDL_KeyboardEvent& event);
    void presentIfDue(Nanos real);
    // Shows `image`, whole or only its rows that changed.
    void show(const RgbImage& image, const std::vector<RowBand>& changed, bool whole);
    void saveHotkeyScreenshot();
    // What a key or a button given `role` does.
    void act(KeyRole role, bool repeat);
    void toggleFullscreen();
    void showNote(const std::string& note);
    // A key while an overlay is open; false when no overlay is open.
    bool overlayKey(const SDL_KeyboardEvent& event);
    // Opens the help or the options overlay.
    void openOverlay(KeyRole role);
    // Holds the game still while the overlay is open.
    void holdWhileOverlayOpen();
    void showOverlay();
    // After the overlay changed the options: applies them, and tells the
    // overlay what they became.
    void overlayChangedOptions();

    RunTimeline timeline_;
    ScreenshotSaver saveScreenshot_;
    Window window_;
    const Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    const Speaker* speaker_ = nullptr;
    std::function<void()> keyTaken_;

    Nanos machineTime_ = 0;
    RealTimePacer pacer_;
    std::atomic<Nanos> publishedMachineTime_{0};  // machineTime_, for other threads
    RealClock::time_point lastPump_;
    RealClock::time_point firstFrame_{};
    bool redrawNeeded_ = true;
    RasterFrames frames_;
    std::int64_t lastFrameDue_ = -1;  // the newest frame the host has shown or passed over
    RasterFrames::Frame taken_;
    Nanos nextLook_ = 0;          // the machine time of the next look at the real clock
    Samples lookedQueueEnd_ = 0;  // the speaker's queue end at the last look
    RgbImage shown_;
    Gamepads gamepads_;
    ScreenshotSize screenshotSize_ = ScreenshotSize::AsSeen;

    // Keys from the window since the last operation began: the keyboard gets
    // them at the start of the next one, never while time passes inside one.
    std::vector<KeyStroke> typed_;
    std::optional<RealClock::time_point> titleBackAt_;  // when the title is "GLACIUS" again
    std::deque<std::string> notesInTurn_;               // to be shown after the one shown now

    PlayerOptions options_;
    KeyBindings bindings_;
    std::function<void(float)> setSoundLevel_;
    std::function<void(const PlayerOptions&)> optionsChanged_;

    std::optional<Overlay> overlay_;
    std::function<void(bool)> soundHeld_;
    bool holding_ = false;
};

}  // namespace glacius::host::sdl
