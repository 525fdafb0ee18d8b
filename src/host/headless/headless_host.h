// The headless host: no window and no audio device. Time is virtual and runs
// as fast as the computer can go; keys come from a key script; screenshots
// are taken at given times; the run can be ended at a given time.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>

#include "host/shared/host_run.h"
#include "host/shared/key_feed.h"
#include "host/shared/screenshot_schedule.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/machine.h"

namespace glacius::platform::headless {

// Without an end time a run ends by itself this long after its last scripted
// key or screenshot: no headless run goes on for ever.
inline constexpr Nanos kQuietEnd = seconds(10 * 60);

class HeadlessHost final : public VirtualClock, public InputSource {
public:
    explicit HeadlessHost(HostOptions options);

    // The display that screenshots show (the keyboard gets its keys from
    // deliverInput). Screenshots due at time 0 are taken at once.
    void attach(const Display& display, Keyboard& keyboard);

    // Lets time pass; on the way takes the screenshots that fall due and
    // stops the run (RunEnded) at its end time or when asked to stop.
    void advance(Nanos duration) override;

    // Presses every scripted key whose time has come, in script order.
    void deliverInput(Keyboard& keyboard, Nanos now) override;
    void deliverWaited(Keyboard& keyboard, Nanos now) override { deliverInput(keyboard, now); }
    // False once the last scripted key has been pressed (but in a replay of
    // a run ended from outside).
    bool moreToCome() const override { return keys_.moreToCome(); }

    // When the run ends if the program does not end first.
    Nanos endTime() const { return endTime_; }

    // At the end of the run: says on stderr which screenshots were not taken.
    // Returns false when a screenshot could not be written or was not taken.
    bool finish(std::ostream& report);

    std::size_t keysPressed() const { return keys_.pressed(); }

private:
    Nanos endTime_;  // first: it is found from the options before they move in
    const std::atomic<bool>* stop_;
    KeyFeed keys_;
    ScreenshotSchedule screenshots_;
    const Display* display_ = nullptr;
};

}  // namespace glacius::platform::headless
