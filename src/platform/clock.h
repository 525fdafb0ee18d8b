// The one clock of the machine. Everything that takes time goes through it:
// pauses, the modelled cost of operations, a tune waiting to be heard.
#pragma once

#include "platform/time.h"

namespace glacius::platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Time since the machine started.
    virtual Nanos now() const = 0;

    // Lets `duration` pass. The headless clock just adds it; the real clock
    // sleeps, keeping the window and the keyboard alive meanwhile.
    virtual void advance(Nanos duration) = 0;

    // The time of day now.
    virtual TimeOfDay timeOfDay() const = 0;
};

// A clock that only counts: time passes when it is told to, and never by
// itself. The headless host builds on it; tests use it directly.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(TimeOfDay start = {}) : start_(start) {}

    Nanos now() const override { return now_; }
    void advance(Nanos duration) override {
        if (duration > 0) now_ += duration;
    }
    TimeOfDay timeOfDay() const override { return addToTimeOfDay(start_, now_); }

protected:
    void setNow(Nanos t) { now_ = t; }

private:
    TimeOfDay start_;
    Nanos now_ = 0;
};

}  // namespace glacius::platform
