// The modelled PC as the game sees it: screen, keyboard, random numbers,
// files and pauses, all on one clock. A host supplies the clock and the key
// events; the machine knows nothing of the game that runs on it.
#pragma once

#include <cstdint>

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
    // Hands the keyboard every key event that is due at `now`: at the start
    // of every operation.
    virtual void deliverInput(Keyboard& keyboard, Nanos now) = 0;
    // The same at the end of an operation that waited (a tune being heard),
    // so that a key trap pressed meanwhile runs as soon as it has ended. A
    // source that follows the operations rather than the time has nothing
    // new to hand over then.
    virtual void deliverWaited(Keyboard& keyboard, Nanos now) {
        (void)keyboard;
        (void)now;
    }
    // False once no key event will ever come again (a key script that has
    // been played to its end); a person at a keyboard may always press one.
    virtual bool moreToCome() const { return true; }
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

    // A whole number from 0 to n - 1: the whole part of n times a draw of
    // the random generator, as the game computes its digits, rolls and steps.
    // Its floating-point arithmetic costs its time as one operation, and key
    // traps may run after it as after any statement.
    int randomWhole(int n);

    // Runs `body`, a statement made of several operations (a test and the
    // tones it decides, say), as one step of the program: no trap routine
    // runs at the ends of its operations; those that came due run once the
    // whole step has acted. A step that fails runs none.
    template <class Body>
    void asOneStep(Body&& body) {
        {
            const Hold hold{stepDepth_};
            body();
        }
        if (stepDepth_ == 0) keyboard_.runPendingTraps();
    }

    TimeOfDay timeOfDay() const { return clock_.timeOfDay(); }

    // A word the program running on the machine leaves for its host (which
    // screen it shows): the machine only keeps it, at no cost.
    void setScreenTag(std::uint8_t tag) { screenTag_ = tag; }
    std::uint8_t screenTag() const { return screenTag_; }

    // Whether a key can still be read: one waits in the buffer, or the
    // input may still bring one.
    bool keysMayCome() const { return keyboard_.waiting() > 0 || input_.moreToCome(); }

    // The gate: at the start the cost passes and the key events due by then
    // arrive; at the end those that came meanwhile arrive and the key traps
    // that wait run.
    void beginOperation(Nanos cost) override;
    void endOperation() override;
    void waitWithin(Nanos duration) override { clock_.advance(duration); }
    Nanos now() const override { return clock_.now(); }

private:
    struct Hold {
        explicit Hold(int& depth) : depth_(depth) { ++depth_; }
        ~Hold() { --depth_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        int& depth_;
    };

    Clock& clock_;
    InputSource& input_;
    Files& files_;
    Screen screen_;
    Keyboard keyboard_;
    Random random_;
    Speaker speaker_;
    Nanos actedFrom_ = 0;  // the clock when the last operation began to act
    int stepDepth_ = 0;    // steps of several operations now running
    std::uint8_t screenTag_ = 0;
};

}  // namespace glacius::platform
