// Hold play: the cursor and hold frames over sequences of keys, the holds'
// limits, the re-spin, and the gamble with its draws forced by the seed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "machine_rig.h"

namespace glacius {
namespace {

using platform::TrapKey;
using slot_testing::kDown;
using slot_testing::kLeft;
using slot_testing::kRight;
using slot_testing::kSpace;
using slot_testing::MachineRig;

constexpr int kCursorXs[] = {47, 79, 111};

// The hold phase as the second lever phase hands it over.
void prepareHoldPlay(MachineRig& rig, int reel1, int reel2, int reel3, int coinRowEnd = 322) {
    rig.setCoinRow(coinRowEnd);
    rig.rememberFrameGround();
    rig.setReels(reel1, reel2, reel3);
    // Nothing is checked at the entry's own drawing of the cursor.
    rig.feeder.atNextOperation([] {});
    GameState& s = rig.game.state;
    s.leverMode = 0;
    s.reelX = slot::kLeftReelX;
    s.score = 1048.0F;
}

// A frame shows at a reel exactly when one of the cursor and the reel's hold
// is there. Returns what breaks the rule, empty when nothing does.
std::string visibilityFaults(const MachineRig& rig) {
    const GameState& s = rig.game.state;
    const int holds[] = {s.hold1, s.hold2, s.hold3};
    std::ostringstream out;
    for (int i = 0; i < 3; ++i) {
        const int x = kCursorXs[i];
        const int expected = (s.cursorX == x) != (holds[i] == 1) ? 1 : 0;
        if (rig.frameShown(x) != expected) out << "frame at " << x << " is " << rig.frameShown(x) << "; ";
    }
    return out.str();
}

TEST(HoldPhase, FramesFollowTheCursorAndTheHoldsOverEveryKey) {
    struct Case {
        const char* keys;  // L, R, D
        int cursorX;       // after the keys
        int hold1, hold2, hold3;
    };
    const Case cases[] = {
        {"", 47, 0, 0, 0},        {"RRR", 47, 0, 0, 0},                          // right from 111 wraps to 47
        {"L", 111, 0, 0, 0},                                                     // left from 47 wraps to 111
        {"LL", 79, 0, 0, 0},      {"D", 47, 1, 0, 0},                            // the frames cancel on the held reel
        {"DR", 79, 1, 0, 0},      {"DRL", 47, 1, 0, 0},    {"DD", 47, 1, 0, 0},  // a hold cannot be released
        {"DRDRD", 111, 1, 1, 0},                                                 // nor a third one set
        {"LDLDRRD", 47, 0, 1, 1}, {"DRRDLD", 79, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MachineRig rig;
        prepareHoldPlay(rig, 1, 2, 3);
        GameState& s = rig.game.state;
        std::vector<std::string> faults;
        // No handler runs while Left's trap is on: each switches it off first.
        auto idle = [&] { return rig.trapOn(TrapKey::Left) && rig.trapOn(TrapKey::Down); };
        auto check = [&] {
            const std::string f = visibilityFaults(rig);
            if (!f.empty()) faults.push_back(f);
        };
        for (const char* k = c.keys; *k != '\0'; ++k) {
            rig.feeder.then(idle, check);
            rig.feeder.press(idle, *k == 'L' ? kLeft : *k == 'R' ? kRight : kDown);
            rig.feeder.atNextOperation([] {});  // the routine runs right after the press
        }
        rig.feeder.then(idle, [&] {
            check();
            EXPECT_EQ(s.cursorX, c.cursorX);
            EXPECT_EQ(s.hold1, c.hold1);
            EXPECT_EQ(s.hold2, c.hold2);
            EXPECT_EQ(s.hold3, c.hold3);
            EXPECT_EQ(s.holdsUsed, c.hold1 + c.hold2 + c.hold3);
        });
        rig.at = Place::HoldPhase;
        rig.feeder.pressUntil(kSpace, [&] { return rig.at != Place::HoldPhase; });
        const int reelsBefore[] = {s.reel1, s.reel2, s.reel3};

        EXPECT_EQ(rig.play(Place::HoldPhase, Place::WinEvaluation), Place::WinEvaluation);
        for (const std::string& f : faults) ADD_FAILURE() << f;
        // The end leaves no frame, and no hold for the next turn.
        for (const int x : kCursorXs) EXPECT_EQ(rig.frameShown(x), 0) << x;
        EXPECT_EQ(s.hold1 + s.hold2 + s.hold3 + s.holdsUsed, 0);
        for (const TrapKey key : {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down})
            EXPECT_FALSE(rig.trapOn(key));
        // Held reels keep their digit; the others spun, 20 ticks each.
        const int holds[] = {c.hold1, c.hold2, c.hold3};
        const int reels[] = {s.reel1, s.reel2, s.reel3};
        for (int i = 0; i < 3; ++i) {
            if (holds[i] == 1) {
                EXPECT_EQ(reels[i], reelsBefore[i]);
            }
            EXPECT_EQ(rig.reelShown(slot::kLeftReelX + i * slot::kReelPitch), reels[i]);
        }
        EXPECT_EQ(rig.tonesOf(37.0), 20 * (3 - c.hold1 - c.hold2 - c.hold3));
    }
}

// The gamble, with the draws after Space forced by reseeding the random
// numbers at the press that is read.
TEST(GamblePhase, DrawsUpToFifteenTimesForTheNeighbour) {
    enum class Outcome { Match, Miss };
    struct Case {
        const char* name;
        const char* moves;  // cursor keys before Space
        int reel1, reel2, reel3;
        Outcome outcome;
    };
    const Case cases[] = {
        {"leftMatches", "", 3, 5, 8, Outcome::Match},
        {"leftMissesToZeroEvenFromFive", "", 5, 5, 8, Outcome::Miss},
        {"middleMatchesEitherSide", "R", 3, 9, 7, Outcome::Match},
        {"middleMisses", "R", 3, 9, 7, Outcome::Miss},
        {"rightMatches", "L", 2, 4, 6, Outcome::Match},
        {"rightMisses", "RR", 2, 4, 6, Outcome::Miss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int gambled = c.moves[0] == '\0' ? 0 : c.moves[0] == 'R' && c.moves[1] == '\0' ? 1 : 2;
        std::vector<int> targets = gambled == 1 ? std::vector<int>{c.reel1, c.reel3} : std::vector<int>{c.reel2};
        auto isTarget = [&](int d) { return d == targets[0] || (targets.size() > 1 && d == targets[1]); };
        // A seed whose first fifteen digits match at a later try, or never.
        std::uint64_t seed = 0;
        int tries = 0, value = 0;
        for (;; ++seed) {
            platform::Random r(seed);
            tries = 0;
            for (int t = 1; t <= 15 && tries == 0; ++t) {
                const int d = static_cast<int>(10.0 * r.next());
                if (isTarget(d)) tries = t, value = d;
            }
            if (c.outcome == Outcome::Miss ? tries == 0 : tries >= 3) break;
        }
        if (tries == 0) tries = 15, value = 0;

        MachineRig rig;
        prepareHoldPlay(rig, c.reel1, c.reel2, c.reel3, 292);
        GameState& s = rig.game.state;
        auto idle = [&] { return rig.trapOn(TrapKey::Left); };
        for (const char* k = c.moves; *k != '\0'; ++k) {
            rig.feeder.press(idle, *k == 'L' ? kLeft : kRight);
            rig.feeder.atNextOperation([] {});
        }
        rig.feeder.then(idle, [] {});
        rig.feeder.actions.push_back([&, gap = 0, wait = 0](platform::Keyboard& keys) mutable {
            if (!rig.trapOn(TrapKey::Left)) {
                // Space was read: the operation beginning now is the gamble's
                // first draw, which the seed decides (a lamp roll before the
                // read would have drawn from it otherwise).
                rig.machine.random().seed(seed);
                return true;
            }
            if (wait > 0) {
                --wait;
            } else if (keys.waiting() == 0) {
                keys.press(kSpace);
                wait = ++gap;
            }
            return false;
        });
        EXPECT_EQ(gamblePhase(rig.game), Place::WinEvaluation);

        const int x = slot::kLeftReelX + gambled * slot::kReelPitch;
        const int reels[] = {s.reel1, s.reel2, s.reel3};
        EXPECT_EQ(reels[gambled], value);
        EXPECT_EQ(rig.reelShown(x), value);
        EXPECT_EQ(rig.tonesOf(3000.0), 3 * tries);
        // The other reels are left as they were.
        const int before[] = {c.reel1, c.reel2, c.reel3};
        for (int i = 0; i < 3; ++i)
            if (i != gambled) {
                EXPECT_EQ(reels[i], before[i]);
            }
        for (const int cx : kCursorXs) EXPECT_EQ(rig.frameShown(cx), 0) << cx;
        for (const TrapKey key : {TrapKey::Up, TrapKey::Left, TrapKey::Right, TrapKey::Down})
            EXPECT_FALSE(rig.trapOn(key));
        EXPECT_EQ(s.coinRowEnd, 292);  // the gamble was paid before
    }
}

}  // namespace
}  // namespace glacius
