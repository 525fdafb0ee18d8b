#include <gtest/gtest.h>

#include <vector>

#include "platform/costs.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "test_support.h"

namespace glacius::platform {
namespace {

using namespace glacius::formats;
using namespace glacius::host;

using formats::ScriptedKey;
using host::RunPlan;

const std::string kUpKey{'\0', static_cast<char>(scan::kUp)};
const std::string kF10Key{'\0', static_cast<char>(scan::kF10)};

TEST(KeyBuffer, HoldsFifteenKeysInOrderAndDropsTheRest) {
    CountingGate gate;
    Keyboard keyboard(gate);
    for (int i = 0; i < 20; ++i) keyboard.press(KeyStroke::ofCharacter(static_cast<char>('a' + i)));
    keyboard.press(KeyStroke::extended(scan::kUp));
    EXPECT_EQ(keyboard.waiting(), 15U);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.readKey(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(keyboard.readKey(), "");

    keyboard.press(KeyStroke::extended(scan::kUp));  // no trap on: code 0 and the scan code
    keyboard.press(KeyStroke{13, scan::kEnter});
    EXPECT_EQ(keyboard.readKey(), kUpKey);
    EXPECT_EQ(keyboard.readKey(), "\r");

    for (int i = 0; i < 5; ++i) keyboard.press(KeyStroke::ofCharacter('x'));
    const Nanos before = gate.now();
    keyboard.discardKeys();  // reads until empty: six reads
    EXPECT_EQ(keyboard.waiting(), 0U);
    EXPECT_EQ(gate.now() - before, 6 * costs::kStatement);
    for (int i = 0; i < 5; ++i) keyboard.press(KeyStroke::ofCharacter('x'));
    keyboard.emptyBuffer();
    EXPECT_EQ(keyboard.readKey(), "");
}

// A machine whose key script presses keys at given times, with a record of
// when each trap routine ran.
struct TrapRig {
    explicit TrapRig(std::vector<ScriptedKey> keys) : rig(options(std::move(keys))) {
        Keyboard& keyboard = rig.machine.keyboard();
        keyboard.bindTrap(TrapKey::F10, [this] { ran.push_back({TrapKey::F10, rig.machine.now()}); });
        keyboard.bindTrap(TrapKey::Up, [this] {
            ran.push_back({TrapKey::Up, rig.machine.now()});
            rig.machine.pause(upRoutineSteps);  // a routine that takes time
            if (upSwitchesItselfOff) rig.machine.keyboard().setTrap(TrapKey::Up, false);
        });
    }
    static RunPlan options(std::vector<ScriptedKey> keys) {
        RunPlan o;
        o.keys = std::move(keys);
        return o;
    }
    int count(TrapKey key) const {
        int n = 0;
        for (const auto& r : ran) n += r.first == key;
        return n;
    }
    Keyboard& keyboard() { return rig.machine.keyboard(); }

    testing::HeadlessRig rig;
    std::vector<std::pair<TrapKey, Nanos>> ran;
    int upRoutineSteps = 0;
    bool upSwitchesItselfOff = false;
};

ScriptedKey keyAt(double secondsFromStart, KeyStroke stroke) {
    return ScriptedKey{static_cast<Nanos>(secondsFromStart * 1e9), stroke, 0};
}

TEST(KeyTraps, ATrappedKeyRunsItsRoutineAtTheNextOperationAndNeverReachesTheBuffer) {
    TrapRig t({keyAt(0.0101, KeyStroke::extended(scan::kF10)), keyAt(0.5, KeyStroke::extended(scan::kF10))});
    t.keyboard().setTrap(TrapKey::F10, true);
    t.rig.machine.pause(2);  // 10 ms: the press is not due yet
    EXPECT_TRUE(t.ran.empty());
    t.rig.machine.pause(1);  // 15 ms: the step that passes the press's time runs it at its boundary
    ASSERT_EQ(t.ran.size(), 1U);
    EXPECT_EQ(t.ran[0].second, 3 * costs::kCountingStep);
    EXPECT_EQ(t.keyboard().readKey(), "");

    // With the trap off the same key is an ordinary two-character key.
    t.keyboard().setTrap(TrapKey::F10, false);
    t.rig.machine.pause(100);
    EXPECT_EQ(t.ran.size(), 1U);
    EXPECT_EQ(t.keyboard().readKey(), kF10Key);
}

TEST(KeyTraps, OneFurtherPressIsRememberedWhileTheRoutineRuns) {
    // Three presses while the first run of the routine takes 100 ms.
    TrapRig t({keyAt(0.001, KeyStroke::extended(scan::kUp)), keyAt(0.02, KeyStroke::extended(scan::kUp)),
               keyAt(0.03, KeyStroke::extended(scan::kUp)), keyAt(0.04, KeyStroke::extended(scan::kUp))});
    t.upRoutineSteps = 20;
    t.keyboard().setTrap(TrapKey::Up, true);
    t.rig.machine.pause(100);
    EXPECT_EQ(t.count(TrapKey::Up), 2);  // the first press and one remembered
    EXPECT_EQ(t.keyboard().readKey(), "");
}

TEST(KeyTraps, ARoutineThatSwitchesItsTrapOffLeavesItOff) {
    TrapRig t({keyAt(0.001, KeyStroke::extended(scan::kUp)), keyAt(0.02, KeyStroke::extended(scan::kUp)),
               keyAt(0.5, KeyStroke::extended(scan::kUp))});
    t.upRoutineSteps = 10;
    t.upSwitchesItselfOff = true;
    t.keyboard().setTrap(TrapKey::Up, true);
    t.rig.machine.pause(200);
    EXPECT_EQ(t.count(TrapKey::Up), 1);  // the press remembered during the run is forgotten
    EXPECT_FALSE(t.keyboard().trapOn(TrapKey::Up));
    EXPECT_EQ(t.keyboard().readKey(), kUpKey);  // the later press arrives as a key
    EXPECT_EQ(t.keyboard().readKey(), "");
}

TEST(KeyTraps, SwitchingATrapOffForgetsItsWaitingPress) {
    TrapRig t({keyAt(0.0, KeyStroke::extended(scan::kUp))});
    t.keyboard().setTrap(TrapKey::Up, true);
    t.rig.host.deliverInput(t.keyboard(), 0);
    EXPECT_TRUE(t.keyboard().trapPending(TrapKey::Up));
    t.keyboard().setTrap(TrapKey::Up, false);
    t.keyboard().setTrap(TrapKey::Up, true);
    t.rig.machine.pause(10);
    EXPECT_EQ(t.count(TrapKey::Up), 0);
}

TEST(KeyTraps, AnotherTrapRunsBetweenTheOperationsOfARunningRoutine) {
    TrapRig t({keyAt(0.001, KeyStroke::extended(scan::kUp)), keyAt(0.02, KeyStroke::extended(scan::kF10))});
    t.upRoutineSteps = 20;
    t.keyboard().setTrap(TrapKey::Up, true);
    t.keyboard().setTrap(TrapKey::F10, true);
    t.rig.machine.pause(1);
    ASSERT_EQ(t.ran.size(), 2U);
    EXPECT_EQ(t.ran[0].first, TrapKey::Up);
    EXPECT_EQ(t.ran[1].first, TrapKey::F10);
    EXPECT_EQ(t.ran[1].second, costs::kCountingStep * 4);  // at the boundary of the routine's third step
}

TEST(KeyTraps, ModifiersMakeNoDifferenceAndOtherKeysAreNotTrapped) {
    CountingGate gate;
    Keyboard keyboard(gate);
    int runs = 0;
    keyboard.bindTrap(TrapKey::Down, [&] { ++runs; });
    keyboard.setTrap(TrapKey::Down, true);
    keyboard.press(KeyStroke::extended(scan::kDown));          // however Shift, Ctrl or Alt stood
    keyboard.press(KeyStroke::ofCharacter('P', scan::kDown));  // a character that shares the scan code
    keyboard.press(KeyStroke::extended(scan::kLeft));
    keyboard.runPendingTraps();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(keyboard.readKey(), "P");
    EXPECT_EQ(keyboard.readKey(), (std::string{'\0', static_cast<char>(scan::kLeft)}));
}

}  // namespace
}  // namespace glacius::platform

namespace glacius::platform {
namespace {

// The routine runs once the operation that received the press has acted:
// what a test decided has been done by then.
TEST(KeyTraps, ARoutineRunsWhenTheOperationThatReceivedItsPressHasActed) {
    TrapRig t({keyAt(0.05, KeyStroke::extended(scan::kF10))});
    Screen& screen = t.rig.machine.screen();
    screen.setGraphicsMode();
    int seen = -1;
    t.keyboard().bindTrap(TrapKey::F10, [&] { seen = screen.display().pixel(0, 0); });
    t.keyboard().setTrap(TrapKey::F10, true);
    int colour = 0;
    while (seen < 0) screen.setPixel(0, 0, colour = (colour + 1) % 4);
    EXPECT_EQ(seen, colour);  // the colour of the pixel set by the operation that received the press
}

// A press that comes while a tune is heard runs its routine as the tune
// ends, before the next operation; a press received by an operation that
// fails waits for the next boundary.
TEST(KeyTraps, ATuneRunsTheRoutineAtItsEndAndAFailedOperationRunsNone) {
    TrapRig t({keyAt(0.1, KeyStroke::extended(scan::kF10)), keyAt(1.0, KeyStroke::extended(scan::kF10))});
    t.keyboard().setTrap(TrapKey::F10, true);
    t.rig.machine.speaker().play("t120l4c");  // half a second
    ASSERT_EQ(t.ran.size(), 1U);
    EXPECT_EQ(t.ran[0].second, t.rig.machine.now());

    t.rig.machine.pause(100);  // to 1.0 s and a bit: the second press is taken by the last step
    const Nanos afterPause = t.rig.machine.now();
    ASSERT_EQ(t.ran.size(), 2U);
    EXPECT_LE(t.ran[1].second, afterPause);

    TrapRig f({keyAt(0.0, KeyStroke::extended(scan::kF10))});
    f.keyboard().setTrap(TrapKey::F10, true);
    EXPECT_THROW(f.rig.machine.speaker().tone(10.0, 1.0), Failure);
    EXPECT_TRUE(f.ran.empty());
    f.rig.machine.pause(1);
    EXPECT_EQ(f.ran.size(), 1U);
}

// A step of several operations runs no routine inside it; the routine runs
// once the step is over, and a press remembered while a routine ran runs
// it again as soon as it has returned.
TEST(KeyTraps, AStepOfSeveralOperationsRunsItsRoutinesAtItsEnd) {
    TrapRig t({keyAt(0.0, KeyStroke::extended(scan::kF10))});
    t.keyboard().setTrap(TrapKey::F10, true);
    Nanos stepEnd = 0;
    t.rig.machine.asOneStep([&] {
        t.rig.machine.pause(10);
        EXPECT_TRUE(t.ran.empty());
        stepEnd = t.rig.machine.now();
    });
    ASSERT_EQ(t.ran.size(), 1U);
    EXPECT_EQ(t.ran[0].second, stepEnd);

    TrapRig r({keyAt(0.001, KeyStroke::extended(scan::kUp)), keyAt(0.02, KeyStroke::extended(scan::kUp))});
    r.upRoutineSteps = 20;
    r.keyboard().setTrap(TrapKey::Up, true);
    r.rig.machine.pause(1);
    ASSERT_EQ(r.count(TrapKey::Up), 2);
    EXPECT_EQ(r.ran[1].second - r.ran[0].second, 20 * costs::kCountingStep);
}

}  // namespace
}  // namespace glacius::platform
