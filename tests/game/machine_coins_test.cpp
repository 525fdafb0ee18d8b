// The machine screen's entry, the coins, the lever, the lamps and the score:
// what the screen shows and what the speaker is asked for.
#include <gtest/gtest.h>

#include <vector>

#include "machine_rig.h"

namespace glacius {
namespace {

using platform::TrapKey;
using slot_testing::MachineRig;

TEST(MachineEntry, FlashesTheCoinRowWithFourTonesACoinWhenTheSoundIsOn) {
    for (const int soundOn : {1, 0}) {
        SCOPED_TRACE(soundOn);
        MachineRig rig(soundOn);
        EXPECT_EQ(machineEntry(rig.game), Place::StartPhase);
        std::vector<double> expected;
        if (soundOn == 1)
            for (int coin = 0; coin < 25; ++coin) expected.insert(expected.end(), {1000.0, 1500.0, 2000.0, 2500.0});
        EXPECT_EQ(rig.toneFrequencies(), expected);
        EXPECT_EQ(rig.coinRowShown(), 322);  // every coin blanked and back
        EXPECT_EQ(rig.shows(SpriteName::soundIconOff, 294, 177), soundOn == 0);
        // The bar's sprites come from the play picture.
        EXPECT_EQ(rig.sprite(SpriteName::bonusBarBlock).width, 20);
        EXPECT_EQ(rig.sprite(SpriteName::bonusBarBackground).width, 31);
    }
}

TEST(TakeThreeCoins, TakesThreeOrWarns) {
    struct Case {
        int coinRowEnd;
        int soundOn;
        bool taken;
    };
    for (const Case c : {Case{72, 1, false}, Case{82, 0, false}, Case{92, 1, false}, Case{92, 0, false},
                         Case{102, 1, true}, Case{322, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << c.coinRowEnd << " sound " << c.soundOn);
        MachineRig rig(c.soundOn);
        rig.setCoinRow(c.coinRowEnd);
        const platform::Nanos start = rig.machine.now();
        EXPECT_EQ(slot::takeThreeCoins(rig.game), c.taken);
        const int end = c.taken ? c.coinRowEnd - 30 : c.coinRowEnd;
        EXPECT_EQ(rig.game.state.coinRowEnd, end);
        EXPECT_EQ(rig.coinRowShown(), end);
        EXPECT_EQ(rig.shows(SpriteName::lowCoinsPanelB, 111, 50), !c.taken);
        // The warning plays its tune, or waits 110 counting steps in silence.
        EXPECT_EQ(rig.counts().plays, !c.taken && c.soundOn == 1 ? 1 : 0);
        if (!c.taken && c.soundOn == 0) {
            EXPECT_GE(rig.machine.now() - start, 110 * platform::costs::kCountingStep);
        }
        EXPECT_TRUE(rig.toneFrequencies().empty());
    }
}

TEST(CreditPayout, FillsSlotsUpToTheTargetNeverPastTheLast) {
    struct Case {
        int coinRowEnd;
        int payoutTarget;
        int soundOn;
        int coinRowEndAfter;
    };
    for (const Case c : {Case{322, 322, 1, 322}, Case{302, 322, 1, 322}, Case{72, 72, 1, 82}, Case{202, 312, 1, 322},
                         Case{202, 222, 0, 232}}) {
        SCOPED_TRACE(::testing::Message() << c.coinRowEnd << " to " << c.payoutTarget);
        MachineRig rig(c.soundOn);
        rig.setCoinRow(c.coinRowEnd);
        GameState& s = rig.game.state;
        s.payoutTarget = c.payoutTarget;
        s.payoutDue = 1;
        creditPayout(rig.game);
        EXPECT_EQ(s.coinRowEnd, c.coinRowEndAfter);
        EXPECT_EQ(rig.coinRowShown(), c.coinRowEndAfter);
        EXPECT_EQ(s.payoutDue, 0);
        EXPECT_LE(s.payoutTarget, 312);
        std::vector<double> expected;
        if (c.soundOn == 1)
            for (int x = c.coinRowEnd; x < c.coinRowEndAfter; x += 10)
                expected.insert(expected.end(), {1000.0, 1500.0, 2000.0, 2500.0});
        EXPECT_EQ(rig.toneFrequencies(), expected);
    }
}

TEST(ScoreDisplay, DrawsTheDigitsAfterTheLeadingBlankAndErasesNothing) {
    struct Case {
        int digitRowY;
        float number;
        int firstCell;      // x of the cell of the leading blank
        const char* shown;  // the digits from the cell after it
        int untouchedFrom;  // first cell right of the digits
    };
    const Case cases[] = {
        {1, 217.0F, 65, "217", 97},
        // Only the first eight digits fit; single precision holds 123456792.
        {1, 123456789.0F, 65, "12345679", 137},
        {192, 217.0F, 93, "217", 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        MachineRig rig;
        rig.showPlayScreen();
        platform::Screen& screen = rig.machine.screen();
        // Colour 2 under every cell, so that a cell left alone is seen.
        screen.fillBox(c.firstCell, c.digitRowY, c.firstCell + 10 * 8 - 1, c.digitRowY + 7, 2);
        GameState& s = rig.game.state;
        s.digitRowY = c.digitRowY;
        s.score = c.digitRowY == 1 ? c.number : 5.0F;
        s.hiScores[0] = c.digitRowY == 192 ? c.number : 5.0F;
        scoreDisplay(rig.game);
        EXPECT_EQ(rig.digitsShown(c.firstCell + 8, c.digitRowY), c.shown);
        for (const int x : {c.firstCell, c.untouchedFrom}) {
            if (x > c.firstCell + 9 * 8 - 1) continue;  // past the nine cells
            for (int dy = 0; dy < 8; ++dy)
                for (int dx = 0; dx < 8; ++dx) ASSERT_EQ(rig.display().pixel(x + dx, c.digitRowY + dy), 2) << x;
        }
    }
}

TEST(LampFlicker, BlinksOneLampOnItsRoll) {
    // Seeds whose first draw rolls 5, 45 and something else.
    auto seedRolling = [](auto wanted) {
        for (std::uint64_t seed = 0;; ++seed) {
            platform::Random r(seed);
            if (wanted(static_cast<int>(100.0 * r.next()))) return seed;
        }
    };
    struct Case {
        std::uint64_t seed;
        int roll;
    };
    const Case cases[] = {{seedRolling([](int roll) { return roll == 5; }), 5},
                          {seedRolling([](int roll) { return roll == 45; }), 45},
                          {seedRolling([](int roll) { return roll != 5 && roll != 45; }), -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        MachineRig rig;
        rig.showPlayScreen();
        platform::Screen& screen = rig.machine.screen();
        // Colour 2 on both lamps shows which one the flicker touched.
        screen.setPixel(228, 162, 2);
        screen.setPixel(157, 142, 2);
        rig.machine.random().seed(c.seed);
        const platform::Nanos start = rig.machine.now();
        lampFlicker(rig.game);
        if (c.roll != -1) {
            EXPECT_EQ(rig.game.state.flickerRoll, c.roll);
        }
        EXPECT_EQ(rig.display().pixel(228, 162), c.roll == 5 ? 0 : 2);
        EXPECT_EQ(rig.display().pixel(157, 142), c.roll == 45 ? 1 : 2);
        const bool blinked = c.roll != -1;
        EXPECT_EQ(rig.machine.now() - start >= 20 * platform::costs::kCountingStep, blinked);
    }
}

// Nothing paces a waiting loop of the machine but what its pass costs, so a
// lamp blinks as often as the passes roll its number: about twice a second
// in the lever phases, two and a half times in the start phase, eight times
// in the gamble and hold phases, whose passes draw nothing.
TEST(LampFlicker, BlinksAtThePaceOfThePasses) {
    struct Case {
        const char* name;
        Place (*phase)(Game&);
        double perSecond;
    };
    const Case cases[] = {
        {"start phase", startPhase, 2.5},
        {"first lever phase", firstLeverPhase, 2.0},
        {"second lever phase", secondLeverPhase, 2.0},
        {"gamble phase", gamblePhase, 8.0},
        {"hold phase", holdPhase, 8.0},
    };
    constexpr long long kSeconds = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig;
        rig.showPlayScreen();
        const platform::Nanos end = rig.machine.now() + platform::seconds(kSeconds);
        int blinks = 0;
        platform::Random last = rig.machine.random();
        rig.feeder.watch([&] {
            if (rig.machine.random() == last) return;
            last = rig.machine.random();
            blinks += rig.game.state.flickerRoll == 5 || rig.game.state.flickerRoll == 45 ? 1 : 0;
        });
        rig.feeder.stopWhen([&] { return rig.machine.now() >= end; });
        EXPECT_THROW((void)c.phase(rig.game), testing::RunStopped);
        const double perSecond = static_cast<double>(blinks) / kSeconds;
        EXPECT_NEAR(perSecond, c.perSecond, c.perSecond / 10);
    }
}

// The first lever phase: the lever keys, then Space.
TEST(LeverPhase, SpaceChoosesByTheLeverPosition) {
    using slot_testing::kDown;
    using slot_testing::kUp;
    struct Case {
        const char* name;
        std::vector<platform::KeyStroke> levers;
        int leverY;
        Place next;
        float points;
    };
    const Case cases[] = {
        {"lowered", {}, 56, Place::SecondLeverPhase, 0.0F},
        {"up", {kUp}, 49, Place::WinEvaluation, 831.0F},
        {"downWrapsToRaised", {kDown}, 49, Place::WinEvaluation, 831.0F},
        {"upUpWrapsToLowered", {kUp, kUp}, 56, Place::SecondLeverPhase, 0.0F},
        {"upDown", {kUp, kDown}, 56, Place::SecondLeverPhase, 0.0F},
        {"downDownUp", {kDown, kDown, kUp}, 49, Place::WinEvaluation, 831.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig;
        rig.showPlayScreen();
        GameState& s = rig.game.state;
        s.leverY = 56;
        s.score = 217.0F;
        std::vector<int> positions;
        for (const platform::KeyStroke key : c.levers) {
            rig.feeder.press([&] { return rig.trapOn(TrapKey::Up) && rig.trapOn(TrapKey::Down); }, key);
            // A move switches the lever traps off until the next pass.
            rig.feeder.atNextOperation([&] {
                positions.push_back(s.leverY);
                EXPECT_FALSE(rig.trapOn(TrapKey::Up));
                EXPECT_FALSE(rig.trapOn(TrapKey::Down));
            });
        }
        rig.feeder.pressUntil(slot_testing::kSpace, [] { return false; });
        rig.at = Place::FirstLeverPhase;
        EXPECT_EQ(firstLeverPhase(rig.game), c.next);
        EXPECT_EQ(positions.size(), c.levers.size());
        EXPECT_EQ(s.leverY, c.leverY);
        EXPECT_EQ(s.score, 217.0F + c.points);
        EXPECT_EQ(s.startSpinDone, 0);
        const bool left = c.next == Place::WinEvaluation;
        EXPECT_EQ(s.leverMode, left ? 0 : 1);
        if (left) {
            EXPECT_FALSE(rig.trapOn(TrapKey::Up));
            EXPECT_FALSE(rig.trapOn(TrapKey::Down));
        }
        // Leaving, the blank status area covers the knob.
        EXPECT_TRUE(left ? rig.shows(SpriteName::statusPanelIdle, 238, 55)
                         : rig.shows(SpriteName::leverKnob, 238, c.leverY));
    }
}

// The second lever phase chooses with the key: Down arriving at the very
// next operation after the read that took the Space moves the knob but not
// the choice.
TEST(LeverPhase, TheSecondPhaseChoosesAtTheSpaceItReads) {
    MachineRig rig;
    rig.showPlayScreen();
    GameState& s = rig.game.state;
    s.leverY = 49;
    s.coinRowEnd = 322;
    s.leverMode = 1;
    bool spacePressed = false;
    rig.feeder.actions.push_back([&](platform::Keyboard& keys) {
        if (!spacePressed) {
            if (!keys.trapOn(TrapKey::Up)) return false;
            keys.press(slot_testing::kSpace);
            spacePressed = true;
            return false;
        }
        if (keys.waiting() > 0) return false;  // the Space is not read yet
        keys.press(slot_testing::kDown);
        return true;
    });
    EXPECT_EQ(secondLeverPhase(rig.game), Place::GamblePhase);
    EXPECT_EQ(s.coinRowEnd, 292);  // the gamble's three coins
}

}  // namespace
}  // namespace glacius
