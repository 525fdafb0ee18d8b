// The web host: the game in a browser tab.
//
// The game's waits stay as they are: when the machine's time is ahead of the
// real clock, the host sleeps, and a sleep hands control back to the browser
// (the build unwinds and rewinds the game's stack around it), so the page
// draws, plays and takes keys meanwhile. A sleep that only keeps the pace
// ends when the page wakes anyway (the sound node's next buffer); only one
// for a frame to be shown ends exactly on time. Keys pressed in the page reach the
// keyboard model at once; frames are shown at the display's rate, and only
// when the picture changed. As in the window, a frame shows each line as the
// beam drew it (raster_frames.h), so a flash shorter than a frame is seen as
// a band; and time the game fell behind by (a busy or hidden tab) is let go
// rather than rushed through.
//
// The run waits at time 0 until the player has pressed a key or clicked:
// only then may a page make sound, and the intro's tune should be heard.
// While the page is hidden the game stands still and its sound is
// suspended; both take up where they stood when it is seen again.
//
// The help key (F1) and the options key (F2), or the page's Help and
// Options buttons, open the overlay (overlay.h) over the picture. While it is
// open the game stands still as it does while the page is hidden, no key
// reaches it, and the host sleeps until the overlay closes.
//
// In the fast mode (the page's ?headless) time is virtual, as in the
// headless host: the run goes as fast as it can, yielding to the browser
// now and then so that the page stays alive and a test can look at it; its
// frames show the display as it stands when the host yields.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/key_bindings.h"
#include "host/shared/overlay.h"
#include "host/shared/player_options.h"
#include "host/shared/raster_frames.h"
#include "host/shared/real_time_pacer.h"
#include "host/shared/run_timeline.h"
#include "host/web/graphics_look.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/machine.h"

namespace glacius::host::web {

using namespace platform;

// What the host needs of the page around it.
class Page {
public:
    virtual ~Page() = default;
    // A steady real clock, in milliseconds.
    virtual double nowMs() const = 0;
    // Hands control to the browser for about `ms` milliseconds.
    virtual void sleep(double ms) = 0;
    // Hands control to the browser for about `ms` milliseconds: at most
    // kMostEarlyMs fewer and kMostLateMs more. For a wait whose end need not
    // be exact: the page ends it when it wakes anyway (for the sound node's
    // buffers, whose gaps the two together span), which saves the browser a
    // wake-up of its own. Less late than a frame, so that a machine that
    // wakes late and catches up finds at most one frame due meanwhile, and
    // passes over none.
    static constexpr double kMostEarlyMs = 13.0;
    static constexpr double kMostLateMs = 14.0;
    virtual void sleepAbout(double ms) = 0;
    // The player's first key or click has come (from then on, sound may play).
    virtual bool started() const = 0;
    // Nobody can see the page (a tab in the background, a minimised window).
    virtual bool hidden() const = 0;
    // Stops the sound where it is, or lets it go on from there; the browser
    // takes a moment to do either.
    virtual void suspendSound(bool suspended) = 0;
    // The sound has done as it was last asked (or there is none).
    virtual bool soundSettled() const = 0;
    // Draws the picture on the page.
    virtual void present(const RgbImage& picture) = 0;
};

class WebHost final : public Clock, public InputSource {
public:
    // `fast`: the fast mode, on virtual time, where only the script presses keys.
    WebHost(const RunPlan& plan, Page& page, bool fast = false);

    // The display to show and the keyboard that the page's keys go to. Shows
    // the first frame.
    void attach(const Display& display, Keyboard& keyboard);

    Nanos now() const override { return machineTime_; }
    void advance(Nanos duration) override;
    TimeOfDay timeOfDay() const override { return timeline_.timeOfDay(machineTime_); }
    void deliverInput(Keyboard& keyboard, Nanos now) override;
    // Scripted keys that fell due while an operation waited (a tune) arrive
    // as it ends, as in the headless host.
    void deliverWaited(Keyboard& keyboard, Nanos now) override { deliverInput(keyboard, now); }
    // In the fast mode only the script presses keys; a page that a person
    // plays may always get one more.
    bool moreToCome() const override { return timeline_.keys().moreToCome(); }

    RunTimeline& timeline() { return timeline_; }

    // A key from the page, by its browser name; false when the game does not
    // take it (the browser may then do its own with it).
    bool pressBrowserKey(std::string_view key);
    // A key from the page's touch buttons or the device's keyboard.
    void press(KeyStroke stroke);

    // What a key from the page did: nothing (the browser may do its own
    // with it), went to the game (or was kept from the browser in a
    // replay), or is the page's own to do.
    enum class PageKey { NotTaken = 0, Taken = 1, Screenshot = 2, Fullscreen = 3 };
    // A key from the page, by its place (KeyboardEvent.code) and its name
    // (KeyboardEvent.key), Alt held or not: a key given a machine's role
    // presses that role's PC key, the help and options roles' go to
    // onOverlayKey, and any other key goes to the game as its name says
    // (letters always; nothing with Alt).
    PageKey pressPageKey(std::string_view code, std::string_view key, bool alt);
    // The keys' roles as the page stores them (PlayerOptions::keys, by the
    // browser's names); returns a line for each key that could not have its
    // role.
    std::vector<std::string> setKeys(const std::array<std::string, kKeyRoles>& keys);
    const KeyBindings& keyBindings() const { return bindings_; }
    // Called with the help and options roles' keys (the overlays').
    void onOverlayKey(std::function<void(KeyRole)> key) { overlayKey_ = std::move(key); }

    // Draws the last frame again (the page was resized).
    void redraw();

    // The help and options overlay, with the options the page starts with
    // and what the help says; `changed` is told of each change, once the
    // host has taken it.
    void useOverlay(const PlayerOptions& options, Overlay::HelpSource help,
                    std::function<void(const PlayerOptions&)> changed);
    // A key of the page, by its KeyboardEvent.code ("Alt+" before it with
    // Alt): true when the overlay took it (it was open, or the key opens it).
    bool overlayKey(std::string_view code);
    // Opens the help or the options (the page's buttons); a second time, closes it.
    void toggleOverlay(Overlay::View view);
    // The page's own volume and mute changed: the options show them.
    void pageVolume(int volume, bool mute);
    bool overlayOpen() const { return overlay_ && overlay_->open(); }
    const Overlay* overlay() const { return overlay_ ? &*overlay_ : nullptr; }

    // What the display shows now.
    RgbImage picture() const;

    // The game's clock for the sound: real time since the start, less the
    // time let go, but never past the machine's own time. In the fast mode,
    // the machine's time.
    Nanos gameClock() const;

    bool fast() const { return fast_; }
    std::size_t keysPressed() const { return keysPressed_; }
    std::size_t framesShown() const { return framesShown_; }

private:
    Nanos realNow() const;
    Nanos realElapsed() const;
    void waitForStart();
    void waitWhileHidden();
    void waitWhileOverlayOpen();
    void showOverlay();
    void waitForSound();
    void waitForRealTime();
    void yieldNowAndThen();
    void service();
    void showFrame(bool force);
    void showRasterFrame();
    void present(const RgbImage& image);
    Nanos untilNextChangedFrame() const;

    RunTimeline timeline_;
    bool fast_;
    Page& page_;
    const Display* display_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    Nanos machineTime_ = 0;
    Nanos nextLook_ = 0;  // the machine time of the next look at the real clock
    RealTimePacer pacer_;
    bool running_ = false;
    double lastYieldMs_ = 0;
    RgbImage shown_;
    bool shownValid_ = false;
    GraphicsLook graphicsShown_;      // the fast mode's frames
    RasterFrames frames_;             // the real-time frames
    std::int64_t lastFrameDue_ = -1;  // the newest raster frame shown or passed over
    RasterFrames::Frame taken_;
    std::size_t keysPressed_ = 0;
    std::size_t framesShown_ = 0;
    KeyBindings bindings_;
    std::function<void(KeyRole)> overlayKey_;
    std::optional<Overlay> overlay_;
    std::function<void(const PlayerOptions&)> optionsChanged_;
};

}  // namespace glacius::host::web
