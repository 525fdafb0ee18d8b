// A single press of the key that leaves a waiting loop, at 500 moments
// spread over ten of its passes: how often the loop takes it. The machine's
// phases and game over throw away the keys that wait at the top of every
// pass, so a press is lost when it comes between the read and the next
// discard; the machine's phases keep that short beside the pass (the passes
// and the shares are the ones the notes in platform/costs.h give), game over
// does not (its pass is the discard and the read). The passes swept are ones
// in which no lamp blinks: a blink waits between the discard and the read, so
// it could only hide a lost press.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "attract/attract.h"
#include "hiscore/game_over.h"
#include "machine_rig.h"
#include "shell/data_tables.h"

namespace glacius {
namespace {

using platform::KeyStroke;
using platform::Nanos;
using slot_testing::MachineRig;

struct Lost {};

const KeyStroke kEnter = KeyStroke::ofCharacter('\r', platform::scan::kEnter);

// A seed whose first 400 lamp rolls blink neither lamp.
std::uint64_t seedWithoutBlinks() {
    for (std::uint64_t seed = 1;; ++seed) {
        platform::Random r(seed);
        bool blinks = false;
        for (int i = 0; i < 400 && !blinks; ++i) {
            const int roll = static_cast<int>(100.0 * r.next());
            blinks = roll == 5 || roll == 45;
        }
        if (!blinks) return seed;
    }
}

struct Loop {
    const char* name;
    std::function<void(MachineRig&)> prepare;
    std::function<Place(Game&)> run;
    KeyStroke key;
    // How a pass shows: the title's by its tune step, the machine's by the
    // lamps' random draw; a loop with neither by its operations.
    bool passesByTuneStep;
    int opsPerPass;          // 0: by the step or the draw
    double lowest, highest;  // the share of presses taken
    // How long each swept pass takes, in ms, to its last digit: 0.53 is
    // 0.525 to 0.535. None for the loops the notes give no figure for.
    double passMs = 0.0, lastDigitMs = 0.0;
};

// One rig for all the presses of a loop: before each, the state, the
// random generator and the keyboard are as prepared again, so every press
// meets the same passes.
class Sweep {
public:
    Sweep(const Loop& loop, std::uint64_t seed) : loop_(loop), rig_(1) {
        rig_.game.tables.titleTune = fillTable(rig_.game.dataList, kTitleTune);
        rig_.game.state.hiScores[0] = 1000.0F;  // game over then leads to the title
        loop_.prepare(rig_);
        rig_.machine.random().seed(seed);
        ready_ = rig_.game.state;
        readyRandom_ = rig_.machine.random();
        rig_.feeder.watchKeys([this](platform::Keyboard& keys, Nanos) { atOperation(keys); });
    }

    // When each pass began, from the loop's entry, in a run of `length`
    // without a key.
    std::vector<Nanos> passes(Nanos length) {
        passStarts_.clear();
        (void)trial(std::nullopt, length);
        return passStarts_;
    }

    // Whether the loop took a press made `offset` after its entry: whether
    // it returned within `patience` of the press.
    bool trial(std::optional<Nanos> offset, Nanos patience) {
        // What the last press set off is heard first; then all is as prepared.
        pressAt_.reset();
        giveUpAt_ = std::numeric_limits<Nanos>::max();
        rig_.machine.speaker().play("");
        rig_.machine.keyboard().emptyBuffer();
        rig_.game.state = ready_;
        rig_.machine.random() = readyRandom_;
        lastStep_ = ready_.tuneStep;
        lastRandom_ = readyRandom_;
        ops_ = 0;
        start_ = rig_.machine.now();
        pressAt_ = offset;
        giveUpAt_ = start_ + offset.value_or(0) + patience;
        try {
            (void)loop_.run(rig_.game);
        } catch (const Lost&) {
            return false;
        }
        return true;
    }

private:
    void atOperation(platform::Keyboard& keys) {
        const Nanos now = rig_.machine.now();
        if (pressAt_ && now >= start_ + *pressAt_) {
            keys.press(loop_.key);
            pressAt_.reset();
        }
        if (now > giveUpAt_) throw Lost{};
        const bool passBegins = loop_.opsPerPass > 0     ? ops_++ % loop_.opsPerPass == 0
                                : loop_.passesByTuneStep ? rig_.game.state.tuneStep != lastStep_
                                                         : !(rig_.machine.random() == lastRandom_);
        if (passBegins) passStarts_.push_back(now - start_);
        lastStep_ = rig_.game.state.tuneStep;
        lastRandom_ = rig_.machine.random();
    }

    const Loop& loop_;
    MachineRig rig_;
    GameState ready_;
    platform::Random readyRandom_;
    Nanos start_ = 0, giveUpAt_ = std::numeric_limits<Nanos>::max();
    std::optional<Nanos> pressAt_;
    int lastStep_ = 0;
    long ops_ = 0;
    platform::Random lastRandom_;
    std::vector<Nanos> passStarts_;
};

TEST(TapSweep, ASinglePressIsTakenAtNearlyEveryMomentOfAWaitingLoop) {
    const auto machinePhase = [](MachineRig& r) {
        r.showPlayScreen();
        r.game.state.leverY = 56;  // lowered: Space in the lever phases leads on at once
    };
    const auto title = [](int soundOn) {
        return [soundOn](MachineRig& r) {
            r.game.state.soundOn = soundOn;
            r.game.state.screenId = 1;
            r.game.state.tuneStep = 0;
        };
    };
    const auto space = slot_testing::kSpace;
    const Loop loops[] = {
        {"start phase", machinePhase, startPhase, space, false, 0, 0.97, 1.0, 5.9, 0.1},
        {"first lever phase", machinePhase, firstLeverPhase, space, false, 0, 0.97, 1.0, 7.7, 0.1},
        {"second lever phase", machinePhase, secondLeverPhase, space, false, 0, 0.97, 1.0, 7.7, 0.1},
        {"gamble phase", machinePhase, gamblePhase, space, false, 0, 0.97, 1.0, 0.53, 0.01},
        {"hold phase", machinePhase, holdPhase, space, false, 0, 0.97, 1.0, 0.53, 0.01},
        // The title throws keys away only on entry: it takes every press.
        {"title, sound on", title(1), titleLoop, kEnter, true, 0, 1.0, 1.0},
        {"title, sound off", title(0), titleLoop, kEnter, true, 0, 1.0, 1.0},
        // Kept on purpose: its pass is two key reads, the discard's and the
        // read, so about one press in two is lost.
        {"game over", [](MachineRig& r) { r.game.state.soundOn = 0; }, gameOver, space, false, 2, 0.40, 0.60},
    };
    const std::uint64_t seed = seedWithoutBlinks();
    constexpr int kPresses = 500;
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.name);
        Sweep sweep(loop, seed);
        // Ten passes from the second on, past what the loop does on entry.
        const std::vector<Nanos> starts = sweep.passes(platform::seconds(2));
        ASSERT_GE(starts.size(), 12U);
        const Nanos from = starts[1];
        const Nanos span = starts[11] - starts[1];
        if (loop.passMs > 0.0) {
            for (std::size_t i = 1; i < 11; ++i)
                EXPECT_NEAR(static_cast<double>(starts[i + 1] - starts[i]) / 1e6, loop.passMs, loop.lastDigitMs / 2)
                    << "pass " << i;
        }
        int taken = 0;
        for (int i = 0; i < kPresses; ++i) {
            const Nanos offset = from + span * (2 * i + 1) / (2 * kPresses);
            taken += sweep.trial(offset, platform::milliseconds(500)) ? 1 : 0;
        }
        const double share = static_cast<double>(taken) / kPresses;
        EXPECT_GE(share, loop.lowest) << taken << " of " << kPresses;
        EXPECT_LE(share, loop.highest) << taken << " of " << kPresses;
    }
}

}  // namespace
}  // namespace glacius
