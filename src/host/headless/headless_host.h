// The headless host: no window and no audio device. Time is virtual and runs
// as fast as the computer can go; keys come from a key script; screenshots
// are taken at given times; the run ends at its end time, or by itself a
// while after its last key or screenshot.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "host/shared/run_timeline.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/machine.h"

namespace glacius::host::headless {

using namespace platform;

// Without an end time a run ends by itself this long after its last scripted
// key or screenshot: no headless run goes on for ever.
inline constexpr Nanos kQuietEnd = seconds(10 * 60);

class HeadlessHost final : public VirtualClock, public InputSource {
public:
    explicit HeadlessHost(const RunPlan& plan);

    // The display that screenshots show (the keyboard gets its keys from
    // deliverInput). Screenshots due at time 0 are taken at once.
    void attach(const Display& display, Keyboard& keyboard);

    // Lets time pass; on the way takes the screenshots that fall due and
    // ends the run at its end time or when asked to stop.
    void advance(Nanos duration) override;

    // Presses every scripted key whose time has come, in script order.
    void deliverInput(Keyboard& keyboard, Nanos now) override { timeline_.keys().pressDue(keyboard, now); }
    void deliverWaited(Keyboard& keyboard, Nanos now) override { deliverInput(keyboard, now); }
    // False once the last scripted key has been pressed (but in a replay of
    // a run ended from outside).
    bool moreToCome() const override { return timeline_.keys().moreToCome(); }

    RunTimeline& timeline() { return timeline_; }
    const RunTimeline& timeline() const { return timeline_; }

private:
    RunTimeline timeline_;
    const Display* display_ = nullptr;
};

}  // namespace glacius::host::headless
