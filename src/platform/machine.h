// The modelled PC as the game sees it: screen, keyboard, random numbers,
// files and pauses, all on one clock. A host supplies the clock and the key
// events; the machine knows nothing of the game that runs on it.
#pragma once

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/operation_gate.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace glacius::platform {

// Where key events come from: a key script, a window, a test.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Hands the keyboard every key event that is due at `now`.
    virtual void deliverInput(Keyboard& keyboard, Nanos now) = 0;
};

// No keys at all.
class NoInput final : public InputSource {
public:
    void deliverInput(Keyboard&, Nanos) override {}
};

class Machine final : public OperationGate {
public:
    Machine(Clock& clock, InputSource& input, Files& files);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Keyboard& keyboard() { return keyboard_; }
    Speaker& speaker() { return speaker_; }
    const Speaker& speaker() const { return speaker_; }
    Random& random() { return random_; }
    Files& files() { return files_; }

    // A pause of `steps` counting steps: each step is an operation of its
    // own, so a key trap can run between two steps.
    void pause(int steps);

    TimeOfDay timeOfDay() const { return clock_.timeOfDay(); }

    // The gate: the cost passes, the key events due by then arrive, then the
    // key traps that wait run.
    void beginOperation(Nanos cost) override;
    void waitWithin(Nanos duration) override { clock_.advance(duration); }
    Nanos now() const override { return clock_.now(); }

private:
    Clock& clock_;
    InputSource& input_;
    Files& files_;
    Screen screen_;
    Keyboard keyboard_;
    Random random_;
    Speaker speaker_;
};

}  // namespace glacius::platform
