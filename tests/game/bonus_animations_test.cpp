#include <gtest/gtest.h>

#include <cmath>

#include "bonus/bonus.h"
#include "bonus_rig.h"
#include "platform/costs.h"

namespace glacius {
namespace {

using platform::costs::kCountingStep;
using testing::BonusRig;
using testing::spriteRun;

// The jackpot tune's plays, counted by its first note, the C of octave 4.
int jackpotTunes(const BonusRig& rig) {
    const double c4 = platform::notePitch(0, 4);
    int n = 0;
    for (const platform::SoundEntry& e : rig.record.entries)
        if (e.kind == platform::SoundEntry::Kind::Note && std::abs(e.frequency - c4) < 0.01) ++n;
    return n;
}

TEST(JackpotAnimation, FiveCyclesOfFramesEachAdding50000ShownAtOnce) {
    for (const int soundOn : {1, 0}) {
        SCOPED_TRACE(soundOn == 1 ? "sound on" : "sound off");
        BonusRig rig;
        rig.game.state.soundOn = soundOn;
        rig.machine.screen().fillBox(219, 77, 242, 115, 0);  // the penguin the machine's picture shows at rest
        const std::vector<SpriteName>& frames = rig.watchFrames(spriteRun(SpriteName::jackpotFrame1, 14), 219, 77);
        // The score row as each cycle's second frame comes up, and at the end.
        std::vector<std::string> shown;
        bool onSecondFrame = false;
        rig.chain([&](platform::Keyboard&, platform::Nanos) {
            const bool now = rig.shows(SpriteName::jackpotFrame2, 219, 77);
            if (now && !onSecondFrame) shown.push_back(rig.scoreShown());
            onSecondFrame = now;
        });
        const platform::Nanos start = rig.machine.now();

        jackpotAnimation(rig.game);

        EXPECT_EQ(rig.game.state.score, 250000.0F);
        shown.push_back(rig.scoreShown());
        ASSERT_EQ(shown.size(), 6U);
        shown.erase(shown.begin());  // what the score row held before the first cycle
        EXPECT_EQ(shown, (std::vector<std::string>{"50000", "100000", "150000", "200000", "250000"}));

        std::vector<SpriteName> expected;
        for (int cycle = 0; cycle < 5; ++cycle)
            for (const SpriteName f : spriteRun(SpriteName::jackpotFrame1, 14)) expected.push_back(f);
        expected.push_back(SpriteName::jackpotFrame1);  // each cycle ends on frame 1 again
        EXPECT_EQ(frames, expected);
        EXPECT_TRUE(rig.shows(SpriteName::jackpotFrame1, 219, 77));

        // 4 x 30 + 3 x 20 + 7 x 15 = 285 counting steps a cycle, with the sound off too.
        EXPECT_GE(rig.machine.now() - start, 5 * 285 * kCountingStep);
        EXPECT_EQ(jackpotTunes(rig), soundOn == 1 ? 5 : 0);
    }
}

TEST(JackpotAnimation, F10InTheMiddleSilencesTheCyclesThatFollow) {
    BonusRig rig;
    bool pressed = false;
    rig.chain([&](platform::Keyboard& keys, platform::Nanos) {
        if (!pressed && rig.game.state.score == 100000.0F) {
            keys.press(platform::KeyStroke::extended(platform::scan::kF10));
            pressed = true;
        }
    });
    jackpotAnimation(rig.game);
    EXPECT_EQ(rig.game.state.soundOn, 0);
    EXPECT_EQ(jackpotTunes(rig), 2);
    EXPECT_TRUE(rig.shows(SpriteName::soundIconOff, 294, 177));
    EXPECT_EQ(rig.game.state.score, 250000.0F);
}

// Tones as frequencies: `runs` times from `first` to `last` by `step`.
std::vector<double> toneRuns(int runs, int first, int last, int step) {
    std::vector<double> out;
    for (int r = 0; r < runs; ++r)
        for (int f = first; step > 0 ? f <= last : f >= last; f += step) out.push_back(f);
    return out;
}

struct ToneCase {
    const char* name;
    void (*animation)(Game&);
    int soundOn;
    std::vector<double> tones;
    double ticks;  // of each tone
    std::int64_t silentTones;
    SpriteName lastSprite;
    int x, y;
    int pauseSteps;
};

TEST(TripleAnimations, ToneRequestsWithTheSoundOnAndOff) {
    const ToneCase cases[] = {
        {"sevens, on", sevensAnimation, 1, toneRuns(3, 2000, 4000, 250), 0.3, 0, SpriteName::sevensFrame7, 50, 67,
         12 * 7 * 10},
        {"sevens, off", sevensAnimation, 0, {}, 0, 0, SpriteName::sevensFrame7, 50, 67, 12 * 7 * 10},
        {"sixes, on", sixesAnimation, 1, toneRuns(3, 8500, 3500, -500), 0.2, 0, SpriteName::sixesStripOff, 49, 146,
         3 * 70},
        {"sixes, off", sixesAnimation, 0, {}, 0, 33, SpriteName::sixesStripOff, 49, 146, 3 * 70},
        {"fives, on", fivesAnimation, 1, toneRuns(6, 4000, 1600, -200), 0.2, 0, SpriteName::panelB, 206, 157, 3 * 70},
        {"fives, off", fivesAnimation, 0, {}, 0, 78, SpriteName::panelB, 206, 157, 3 * 70},
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.name);
        BonusRig rig;
        rig.game.state.soundOn = c.soundOn;
        // The machine's picture shows the last frame at rest: blank it first.
        const platform::Sprite& last = rig.sprite(c.lastSprite);
        rig.machine.screen().fillBox(c.x, c.y, c.x + last.width - 1, c.y + last.height - 1, 0);
        const platform::Nanos start = rig.machine.now();
        c.animation(rig.game);
        EXPECT_EQ(rig.toneFrequencies(), c.tones);
        EXPECT_EQ(rig.machine.speaker().counts().silentTones, c.silentTones);
        EXPECT_EQ(rig.machine.speaker().counts().plays, 0);
        if (!rig.record.entries.empty()) {
            // Whole 32nds of a clock tick of 1/18.2 s, at 48000 samples a second.
            const double samples = std::round(c.ticks * 32.0) * 48000.0 / (18.2 * 32.0);
            const platform::SoundEntry& first = rig.record.entries.front();
            EXPECT_NEAR(static_cast<double>(first.end - first.start), samples, 1.0);
        }
        EXPECT_TRUE(rig.shows(c.lastSprite, c.x, c.y));
        EXPECT_GE(rig.machine.now() - start, c.pauseSteps * kCountingStep);
    }
}

TEST(TripleAnimations, SevensShowsItsSevenFramesTwelveTimes) {
    BonusRig rig;
    rig.machine.screen().fillBox(50, 67, 69, 86, 0);  // the machine screen's own last frame
    const std::vector<SpriteName>& frames = rig.watchFrames(spriteRun(SpriteName::sevensFrame1, 7), 50, 67);
    sevensAnimation(rig.game);
    std::vector<SpriteName> expected;
    for (int round = 0; round < 12; ++round)
        for (const SpriteName f : spriteRun(SpriteName::sevensFrame1, 7)) expected.push_back(f);
    EXPECT_EQ(frames, expected);
}

}  // namespace
}  // namespace glacius
