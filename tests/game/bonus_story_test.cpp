/*
 * Plays the story bonus on a headless rig and checks what it shows, plays, waits for and leaves in
 * the state. The storyCount set before the call picks the outcome: 0 gives the whale, 1 the
 * surprise, 2 and above a banner that is wiped away. Since storyBonus returns only when the whole
 * sequence is over, the tests look inside it through hooks and a speaker sink, which must be in
 * place before the call. What those collect is compared afterwards, together with the score, the
 * coin row and the restored machine screen.
 */
#include <gtest/gtest.h>

#include "bonus/bonus.h"
#include "bonus_rig.h"
#include "platform/costs.h"

namespace glacius {
namespace {

using platform::KeyStroke;
using platform::costs::kCountingStep;
using testing::BonusRig;
using testing::rowText;

// Rows 1 to 4 of the screen as each play of a story tune begins: the first
// play comes right after the typewriter.
std::vector<std::vector<std::string>> rowsAtEachTune(BonusRig& rig) {
    // Takes a snapshot of the text rows whenever the speaker's count of plays has moved on. One
    // play can queue several entries, so an entry that finds the count unchanged belongs to a tune
    // already captured and is passed over.
    struct Capture final : platform::SpeakerSink {
        explicit Capture(BonusRig& r) : rig(r) {}
        void queued(const platform::SoundEntry&) override {
            const auto plays = rig.machine.speaker().counts().plays;
            if (plays == seenPlays) return;
            seenPlays = plays;
            std::vector<std::string> rows;
            for (int row = 1; row <= 4; ++row) rows.push_back(rowText(rig.display(), row));
            captured.push_back(rows);
        }
        void stoppedAt(platform::Samples) override {}
        BonusRig& rig;
        std::int64_t seenPlays = 0;
        std::vector<std::vector<std::string>> captured;
    } capture(rig);
    // The sink is a local object that the speaker calls during the bonus, so it is taken off again
    // before it goes out of scope.
    rig.machine.speaker().addSink(capture);
    storyBonus(rig.game);
    rig.machine.speaker().removeSink(capture);
    return capture.captured;
}

// The rows are compared over their full forty columns, so the expected texts carry their trailing
// blanks. The surprise has three lines and starts on row 2, which is why its row 1 is expected
// blank.
TEST(StoryBonus, TheTypewriterLeavesTheStoryLinesAsTheyEnd) {
    const std::string blank(40, ' ');
    struct Case {
        int storyCountBefore;
        std::vector<std::string> rows;
    } cases[] = {
        {0,
         {"Intelligence reports showed that whale- ", "hunters were active in the vicinity of  ",
          "your base. You call the Australian Po-  ", "lice and have them arrested! Good work! "}},
        // The last line is three characters short of its forty steps, and no
        // step clears: its full stop stays behind in columns 38 to 40.
        {1,
         {blank, "   You start exploring the unknowns of  ", "Antarctica! Suddenly one of your friends",
          "calls: 'Look what we've found here!'...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storyCountBefore == 0 ? "whale" : "surprise");
        BonusRig rig;
        rig.game.state.storyCount = c.storyCountBefore;
        const auto captured = rowsAtEachTune(rig);
        // Entries 0 and 3 are read below, so a wrong number of tunes has to end the test here
        // instead of indexing past the list.
        ASSERT_EQ(captured.size(), 4U);  // two tunes before the picture, two after the banner
        EXPECT_EQ(captured[0], c.rows);
        // The picture and the frames are drawn below the text, which stays.
        EXPECT_EQ(captured[3], c.rows);
    }
}

// The two stories move differently. The whale runs through its five frames three times, 15 in all.
// The surprise swings to and fro: A B C B twice and then A B C, 11 in all.
TEST(StoryBonus, FramesAndBannersOfTheTwoStories) {
    {
        SCOPED_TRACE("whale");
        BonusRig rig;
        // Held by reference: the list is still empty here and fills while storyBonus runs.
        const auto& frames = rig.watchFrames(testing::spriteRun(SpriteName::whaleFrame1, 5), 97, 94);
        bool banner = false;
        // The banner is gone again by the time storyBonus returns, so the hook remembers that it
        // was seen once on the story screen.
        rig.chain([&](platform::Keyboard&, platform::Nanos) {
            banner = banner || (rig.game.state.screenId == 2 && rig.shows(SpriteName::whaleBanner, 82, 83));
        });
        storyBonus(rig.game);
        std::vector<SpriteName> expected;
        for (int round = 0; round < 3; ++round)
            for (const SpriteName f : testing::spriteRun(SpriteName::whaleFrame1, 5)) expected.push_back(f);
        EXPECT_EQ(frames, expected);
        EXPECT_TRUE(banner);
    }
    {
        SCOPED_TRACE("surprise");
        BonusRig rig;
        rig.game.state.storyCount = 1;
        using enum SpriteName;
        const auto& frames = rig.watchFrames({storyFrameA, storyFrameB, storyFrameC}, 193, 134);
        bool banner = false;
        rig.chain([&](platform::Keyboard&, platform::Nanos) {
            banner = banner || (rig.game.state.screenId == 2 && rig.shows(surpriseBanner, 84, 51));
        });
        storyBonus(rig.game);
        EXPECT_EQ(frames,
                  (std::vector<SpriteName>{storyFrameA, storyFrameB, storyFrameC, storyFrameB, storyFrameA, storyFrameB,
                                           storyFrameC, storyFrameB, storyFrameA, storyFrameB, storyFrameC}));
        EXPECT_TRUE(banner);
    }
}

// When the prompt showed, and how long it waited before the machine screen
// began to load (the display goes off for it), in steps of the wait: each is
// a key read and a counting step.
struct PromptWatch {
    // Both stay empty until watchPrompt sees the event, and ended is set only after shown.
    std::optional<platform::Nanos> shown, ended;
    // Both times must be present, so callers assert that first. The elapsed time is divided by the
    // cost of one step, a counting step plus a statement; a wait lasting 500 such costs gives
    // 500.0.
    double waitedSteps() const {
        return static_cast<double>(*ended - *shown) / static_cast<double>(kCountingStep + platform::costs::kStatement);
    }
};

// Adds a hook that records the two moments once each. The watch is held by reference and must
// outlive the run.
void watchPrompt(BonusRig& rig, PromptWatch& watch) {
    rig.chain([&rig, &watch](platform::Keyboard&, platform::Nanos now) {
        if (rig.game.state.screenId != 2) return;
        // The single character is a quick test before the whole row is read. The 14 characters
        // from index 13 are columns 14 to 27, which puts the P in column 15.
        if (!watch.shown && testing::characterAt(rig.display(), 23, 15) == 'P' &&
            rowText(rig.display(), 23).substr(13, 14) == " PRESS RETURN ")
            watch.shown = now;
        // The display going off counts only after the prompt was seen, so an earlier blanking
        // cannot be taken for the end of the wait.
        if (watch.shown && !watch.ended && !rig.display().enabled()) watch.ended = now;
    });
}

// The same early RETURN has opposite effects: the whale leaves it in the buffer, where it ends the
// wait at once, while the surprise discards it and waits the full 2000 steps.
TEST(StoryBonus, ThePromptWaitsForReturnOr2000Steps) {
    struct Case {
        const char* name;
        int storyCountBefore;
        bool returnDuringFrames;  // typed while the story's frames run
        bool returnAtPrompt;
        bool endsAtOnce;
    } cases[] = {
        {"whale, no key", 0, false, false, false},
        {"whale, RETURN typed during the story waits in the buffer", 0, true, false, true},
        {"whale, RETURN at the prompt", 0, false, true, true},
        {"surprise, RETURN during the frames is thrown away", 1, true, false, false},
        {"surprise, RETURN at the prompt", 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BonusRig rig;
        rig.game.state.storyCount = c.storyCountBefore;
        PromptWatch watch;
        // Chained before the typing hook below, which reads watch.shown to time its key.
        watchPrompt(rig, watch);
        bool typed = false;
        bool typedAtPrompt = false;
        rig.chain([&](platform::Keyboard& keys, platform::Nanos now) {
            // Two plays counted means that the tunes before the picture have begun and the first
            // one after the banner has not, so the keys arrive during the frames.
            const bool framesRun = rig.game.state.screenId == 2 && rig.machine.speaker().counts().plays == 2;
            if (c.returnDuringFrames && !typed && framesRun) {
                // A key that is not RETURN goes first. In the whale case the prompt has to read
                // past it, so the wait is allowed a few steps and not just one.
                keys.press(KeyStroke::ofCharacter('x'));
                keys.press(KeyStroke::ofCharacter('\r', platform::scan::kEnter));
                typed = true;
            }
            // RETURN comes 500 steps into the wait, well before the limit of 2000, so the end of
            // the wait can only be due to the key.
            if (c.returnAtPrompt && !typedAtPrompt && watch.shown &&
                now >= *watch.shown + 500 * (kCountingStep + platform::costs::kStatement)) {
                keys.press(KeyStroke::ofCharacter('\r', platform::scan::kEnter));
                typedAtPrompt = true;
            }
        });
        storyBonus(rig.game);
        // waitedSteps dereferences both times, so a prompt that never showed or never ended must
        // stop the test here.
        ASSERT_TRUE(watch.shown && watch.ended);
        // Each step of the wait is a key read and a counting step.
        if (c.returnAtPrompt) {
            EXPECT_GE(watch.waitedSteps(), 500.0);
            // The tenth on top leaves room for time spent outside the counted steps: at most about
            // 551 steps here, and 2200 for the full wait below.
            EXPECT_LT(watch.waitedSteps(), 501.0 * 1.1);
        } else if (c.endsAtOnce) {
            EXPECT_LT(watch.waitedSteps(), 10.0);
        } else {
            EXPECT_GE(watch.waitedSteps(), 2000.0);
            EXPECT_LT(watch.waitedSteps(), 2000.0 * 1.1);
        }
    }
}

// Starts from values that differ from the expected ones in score, coins and payout target, so a
// restore that leaves them alone is noticed.
TEST(StoryBonus, TheEndingRestoresTheMachineScreenWithAFullRow) {
    struct Case {
        const char* name;
        int storyCountBefore;
        int soundOnBefore;
        bool pressF10;  // on the story screen, where it only clicks
        SpriteName icon;
    } cases[] = {
        {"whale, sound on", 0, 1, false, SpriteName::soundIconOn},
        {"whale, switched off on the story screen", 0, 1, true, SpriteName::soundIconOff},
        {"surprise, sound off", 1, 0, false, SpriteName::soundIconOff},
        {"surprise, switched on on the story screen", 1, 0, true, SpriteName::soundIconOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BonusRig rig;
        GameState& s = rig.game.state;
        s.storyCount = c.storyCountBefore;
        s.soundOn = c.soundOnBefore;
        s.score = 1234.0F;
        s.coinRowEnd = 112;  // five coins left
        s.payoutTarget = 112;
        s.bonusBarX = 100;
        s.reel1 = 0, s.reel2 = 0, s.reel3 = 2;
        bool pressed = false;
        rig.chain([&](platform::Keyboard& keys, platform::Nanos) {
            // Pressed once only: F10 toggles the switch, and a second press would put it back.
            if (s.screenId == 2 && c.pressF10 && !pressed) {
                keys.press(KeyStroke::extended(platform::scan::kF10));
                pressed = true;
            }
        });
        storyBonus(rig.game);

        // The switch is 0 or 1, so 1 minus the old value is the toggled one. The icon on the
        // restored screen has to agree with it.
        EXPECT_EQ(s.soundOn, c.pressF10 ? 1 - c.soundOnBefore : c.soundOnBefore);
        EXPECT_TRUE(rig.shows(c.icon, 294, 177));
        EXPECT_EQ(s.score, 1234.0F + 5000000.0F);
        // A full row has its coins at x = 72 to 312 in steps of 10, which makes 25. The row's end
        // lies one step past the last coin, at 322, while the payout target is the last coin
        // itself.
        EXPECT_EQ(s.coinRowEnd, 322);
        EXPECT_EQ(s.payoutTarget, 312);
        EXPECT_EQ(s.payoutDue, 0);
        EXPECT_EQ((std::array{s.reel1, s.reel2, s.reel3}), (std::array{0, 0, 2}));
        EXPECT_EQ(s.tuneStep, 0);
        EXPECT_EQ(s.screenId, 0);
        EXPECT_EQ(s.storyCount, c.storyCountBefore + 1);
        EXPECT_TRUE(rig.display().enabled());
        for (int x = 72; x <= 312; x += 10) EXPECT_TRUE(rig.shows(SpriteName::coin, x, 33)) << "coin at " << x;
        EXPECT_TRUE(rig.shows(SpriteName::bonusBarBlock, 100, 20));  // the bar is redrawn to its end
    }
}

// With the sound on a single tune is played; with it off no tune is played and at least 310
// counting steps pass before the wipe starts.
TEST(StoryBonus, FromTheThirdTimeTheBannerIsWipedAwayInCyan) {
    struct Case {
        int soundOn;
        std::int64_t plays;
        int waitSteps;  // before the wipe
    } cases[] = {{1, 1, 0}, {0, 0, 110 + 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOn == 1 ? "sound on" : "sound off");
        BonusRig rig;
        GameState& s = rig.game.state;
        s.soundOn = c.soundOn;
        s.storyCount = 2;
        s.score = 1000.0F;
        s.coinRowEnd = 152;
        s.reel1 = 0, s.reel2 = 0, s.reel3 = 2;
        // A copy, because the video memory changes during the call and the old picture is needed
        // for the comparison below.
        const std::vector<std::uint8_t> pictureBefore(rig.display().videoMemory().begin(),
                                                      rig.display().videoMemory().end());
        bool bannerShown = false;
        std::optional<platform::Nanos> wipeStarted;
        rig.chain([&](platform::Keyboard&, platform::Nanos now) {
            bannerShown = bannerShown || rig.shows(SpriteName::storyBanner, 111, 50);
            // This pixel lies just inside the corner of the banner's area. It turns to colour 2 as
            // the wipe passes and ends as colour 1, so the first sight of 2 marks the start.
            if (!wipeStarted && rig.display().pixel(112, 51) == 2) wipeStarted = now;
        });
        const platform::Nanos start = rig.machine.now();
        storyBonus(rig.game);

        EXPECT_EQ(s.storyCount, 3);
        EXPECT_TRUE(bannerShown);
        EXPECT_EQ(rig.machine.speaker().counts().plays, c.plays);
        ASSERT_TRUE(wipeStarted);
        EXPECT_GE(*wipeStarted - start, c.waitSteps * kCountingStep);
        // The banner's area ends light cyan; nothing outside it changed.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inWipe = x >= 111 && x <= 206 && y >= 50 && y <= 66;
                const std::size_t at = platform::Display::videoOffset(x, y);
                // One byte holds four pixels of two bits, the leftmost in the highest bits. For x
                // = 5, x & 3 is 1, the shift is 4, and bits 5 and 4 are the colour.
                const int was = (pictureBefore[at] >> (6 - 2 * (x & 3))) & 3;
                ASSERT_EQ(rig.display().pixel(x, y), inWipe ? 1 : was) << x << "," << y;
            }
        }
        // The wipe pays nothing itself: score and coin row keep the values set above.
        EXPECT_EQ(s.score, 1000.0F);
        EXPECT_EQ(s.coinRowEnd, 152);
        EXPECT_EQ(s.screenId, 0);
    }
}

TEST(StoryBonus, OneGameShowsTheWhaleThenTheSurpriseThenTheWipe) {
    BonusRig rig;
    GameState& s = rig.game.state;
    s.soundOn = 0;
    std::vector<std::string> shown;
    rig.chain([&](platform::Keyboard&, platform::Nanos) {
        const char* now = rig.shows(SpriteName::whaleBanner, 82, 83)      ? "whale"
                          : rig.shows(SpriteName::surpriseBanner, 84, 51) ? "surprise"
                          : rig.shows(SpriteName::storyBanner, 111, 50)   ? "banner"
                                                                          : nullptr;
        // Repeated sightings of one banner are merged. The fourth call shows the same banner as
        // the third, so the list still ends with a single entry for both.
        if (now && (shown.empty() || shown.back() != now)) shown.emplace_back(now);
    });
    std::vector<float> scores;
    // The two stories pay 5000000 each and the two wipes nothing. The sums stay below 2 to the
    // 24th, so a float holds them exactly.
    for (int i = 0; i < 4; ++i) {
        storyBonus(rig.game);
        scores.push_back(s.score);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"whale", "surprise", "banner"}));
    EXPECT_EQ(scores, (std::vector<float>{5000000.0F, 10000000.0F, 10000000.0F, 10000000.0F}));
    // Whatever the story tables held before, each story reads its lines afresh.
    EXPECT_EQ(rig.game.tables.whaleStoryLines(1), "Intelligence reports showed that whale-");
    EXPECT_EQ(rig.game.tables.surpriseStoryLines(3), "calls: 'Look what we've found here!'.");
}

}  // namespace
}  // namespace glacius
