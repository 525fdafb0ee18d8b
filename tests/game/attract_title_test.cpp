/*
 * These tests drive the title screen's tune, its credits page, the quit dialog and the two ways
 * out of the title loop. Each builds a rig, brings it to the title, then scripts keys and a stop
 * condition as predicates on game state or on the number of plays, all before runFrom starts the
 * loop. Watchers sample the tune position and the video memory while the loop runs, and the checks
 * afterwards compare those samples with the expected sequence. Play counts are taken relative to a
 * baseline read after the title is set up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attract/attract.h"
#include "attract_scenario.h"
#include "shell/picture_file.h"

namespace glacius {
namespace {

using testing::ScenarioRig;

// Copies the bytes out, so a snapshot stays as it was while the display goes on changing.
std::vector<std::uint8_t> videoOf(const platform::Display& display) {
    const auto memory = display.videoMemory();
    return {memory.begin(), memory.end()};
}

// One call of titleTuneStep: the tune position and sound switch going in, the position coming out,
// and whether a note is played.
struct StepCase {
    int before;
    int soundOn;
    int after;
    bool plays;
};

TEST(TitleTuneStep, WrapsAfterNote202AndPlaysOnlyWithTheSoundOn) {
    const StepCase cases[] = {{0, 1, 1, true}, {201, 1, 202, true}, {202, 1, 1, true}, {202, 0, 1, false}};
    for (const StepCase& c : cases) {
        ScenarioRig rig;
        rig.toTitle();
        // Puts the speaker in a state unlike the one note 1 sets, so the check on its settings
        // below cannot pass on leftovers. It comes before the play count is read and so is not
        // counted as a note.
        rig.machine.speaker().play("t120l4o2mn");
        rig.game.state.tuneStep = c.before;
        rig.game.state.soundOn = c.soundOn;
        const long plays = rig.plays();
        const platform::Nanos start = rig.clock.now();
        titleTuneStep(rig.game);
        EXPECT_EQ(rig.game.state.tuneStep, c.after) << c.before;
        EXPECT_EQ(rig.plays(), plays + (c.plays ? 1 : 0)) << c.before;
        if (!c.plays) {
            // A silent step still moves the position on but takes no time on the rig's clock.
            EXPECT_EQ(rig.clock.now(), start);
        }
        // Note 1 sets the tune's tempo, length, octave and articulation again.
        if (c.plays && c.after == 1) {
            EXPECT_EQ(rig.machine.speaker().state(),
                      (platform::MmlState{200, 16, 4, platform::Articulation::Staccato}));
        }
    }
}

TEST(TitleLoop, TheTuneWrapsAndSwitchingTheSoundOnRestartsIt) {
    ScenarioRig rig;
    rig.toTitle();
    rig.game.state.tuneStep = 200;
    std::vector<int> seen;
    // Adds an entry only when the position changes, so the many operations within one note leave a
    // single value.
    rig.keys.watch([&] {
        if (seen.empty() || seen.back() != rig.game.state.tuneStep) seen.push_back(rig.game.state.tuneStep);
    });
    // Off at note 3, on again once note 6 has gone by in silence.
    rig.keys.press([&] { return rig.game.state.tuneStep == 3; }, testing::kF10);
    rig.keys.press([&] { return rig.game.state.tuneStep == 6; }, testing::kF10);
    // The position is also 2 before the first F10, so the stop must wait until both keys have been
    // pressed.
    rig.keys.stopWhen([&] { return rig.keys.allPressed() && rig.game.state.tuneStep == 2; });
    const long plays = rig.plays();
    EXPECT_EQ(rig.runFrom(Place::TitleLoop), std::nullopt);
    // The switch sets 0 between two operations; the next pass plays note 1.
    EXPECT_EQ(seen, (std::vector<int>{200, 201, 202, 1, 2, 3, 4, 5, 6, 1, 2}));
    // 201, 202, 1, 2, 3 before the switch, then 1 (the stop comes as 2 begins).
    EXPECT_EQ(rig.plays() - plays, 6);
    EXPECT_EQ(rig.game.state.soundOn, 1);
}

// The two cases between them cover both letter cases for opening the credits and both keys for
// leaving them.
struct CreditsCase {
    platform::KeyStroke open;
    platform::KeyStroke leave;
};

TEST(TitleLoop, FOrfShowTheCreditsAndEnterOrEscGiveAFreshTitle) {
    const CreditsCase cases[] = {{testing::key('F'), testing::kEnter}, {testing::key('f'), testing::kEsc}};
    for (const CreditsCase& c : cases) {
        ScenarioRig rig;
        rig.toTitle();
        const std::vector<std::uint8_t> title = videoOf(rig.display());
        const std::vector<std::uint8_t> creditsFile = rig.files.readAtMost("pingfrom.pix", 1 << 20);
        const auto creditsImage = pictureImage(creditsFile, "pingfrom.pix");

        std::vector<int> seen;
        bool sawCredits = false;
        rig.keys.watch([&] {
            if (seen.empty() || seen.back() != rig.game.state.tuneStep) seen.push_back(rig.game.state.tuneStep);
            // The three-iterator std::equal compares as many bytes as the picture image holds, so
            // video memory must be at least that long.
            const auto shown = rig.display().videoMemory();
            if (rig.game.state.screenId == 0 && rig.display().enabled() &&
                std::equal(creditsImage.begin(), creditsImage.end(), shown.begin()))
                sawCredits = true;
        });
        const long base = rig.plays();
        rig.keys.press([&] { return rig.plays() >= base + 2; }, c.open);
        // On the credits F and every other key do nothing.
        rig.keys.press([&] { return rig.plays() >= base + 4; }, testing::key('F'));
        rig.keys.press([&] { return rig.plays() >= base + 5; }, testing::kSpace);
        rig.keys.press([&] { return rig.plays() >= base + 7; }, c.leave);
        // Waiting for all keys keeps the stop from firing on the title as it stands before the
        // credits open.
        rig.keys.stopWhen([&] { return rig.keys.allPressed() && rig.game.state.screenId == 1; });
        // The title reset prepares a new game.
        rig.game.state.score = 77.0F;
        // Like the score and the coin row, this starts away from the value checked after the run,
        // so the checks pass only if the way back to the title resets it.
        rig.game.state.hold2 = 1;
        rig.game.state.coinRowEnd = 100;

        EXPECT_EQ(rig.runFrom(Place::TitleLoop), std::nullopt);
        EXPECT_TRUE(sawCredits);
        EXPECT_EQ(videoOf(rig.display()), title);
        EXPECT_EQ(rig.game.state.score, 0.0F);
        EXPECT_EQ(rig.game.state.hold2, 0);
        EXPECT_EQ(rig.game.state.coinRowEnd, 322);
        // The tune ran on through the credits: one note after the other.
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1);
        // The leaving key arrives after 7 plays and note 8 still sounds before the title is back.
        // The position is carried over, not set back to 0.
        EXPECT_EQ(seen.back(), 8);
    }
}

// The title with the panel XORed over it at (132,86).
std::vector<std::uint8_t> withPanel(const platform::Display& title, const platform::Sprite& panel) {
    // Draws on a copy, so the caller's title stays untouched for the comparison after the panel is
    // erased.
    platform::Display d = title;
    d.draw(panel, 132, 86, platform::DrawAction::Xor);
    return videoOf(d);
}

TEST(QuitDialog, NOrnEraseThePanelExactlyAndTheTunePlaysOn) {
    for (const char no : {'N', 'n'}) {
        ScenarioRig rig;
        rig.toTitle();
        const platform::Display title = rig.display();
        const std::vector<std::uint8_t> titleVideo = videoOf(title);
        const std::vector<std::uint8_t> panelVideo = withPanel(title, rig.game.sprites.sprite(SpriteName::quitDialog));

        const long base = rig.plays();
        std::vector<int> seen;
        std::vector<std::uint8_t> atNote8, afterNo;
        rig.keys.watch([&] {
            if (seen.empty() || seen.back() != rig.game.state.tuneStep) seen.push_back(rig.game.state.tuneStep);
            // Keeps only the first sample once the eighth play has been counted; the next line
            // does the same for the ninth, so the two snapshots lie on either side of the panel's
            // removal.
            if (rig.plays() == base + 8 && atNote8.empty()) atNote8 = videoOf(rig.display());
            if (rig.plays() == base + 9 && afterNo.empty()) afterNo = videoOf(rig.display());
        });
        // The returned predicate outlives this call, so n and base are captured by value; the rig
        // lasts for the whole loop pass and can be held by reference.
        const auto at = [&](long n) { return [&rig, base, n] { return rig.plays() >= base + n; }; };
        rig.keys.press(at(2), testing::kEsc);
        // All ignored by the dialog.
        rig.keys.press(at(3), testing::key('F'));
        rig.keys.press(at(4), testing::kEsc);
        rig.keys.press(at(5), testing::kEnter);
        rig.keys.press(at(6), testing::kSpace);
        rig.keys.press(at(7), testing::key(no));
        // A second Esc opens it again.
        rig.keys.press(at(10), testing::kEsc);
        // Stops two notes after the second Esc, with the dialog open again, which is why the final
        // screen is compared with the panel and not with the bare title.
        rig.keys.stopWhen(at(12));

        EXPECT_EQ(rig.runFrom(Place::TitleLoop), std::nullopt);
        // The dialog reads its key before its note: the note after N still
        // plays with the panel standing, then the panel goes.
        EXPECT_EQ(atNote8, panelVideo) << no;
        EXPECT_EQ(afterNo, titleVideo) << no;
        EXPECT_EQ(videoOf(rig.display()), panelVideo) << no;
        EXPECT_EQ(rig.game.state.screenId, 1);
        EXPECT_EQ(rig.game.state.digitRowY, 192);
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    }
}

TEST(QuitDialog, YOrySwitchTheTrapsOffAndRunTheScroller) {
    for (const char yes : {'Y', 'y'}) {
        ScenarioRig rig;
        rig.toTitle();
        const long base = rig.plays();
        rig.keys.press([&] { return rig.plays() >= base + 1; }, testing::kEsc);
        rig.keys.press([&] { return rig.plays() >= base + 2; }, testing::key(yes));
        // Stops as soon as the 40-column text mode is seen, so the traps must already be off by
        // the time the scroller's screen appears.
        rig.keys.stopWhen([&] { return rig.display().mode() == platform::DisplayMode::Text40; });
        EXPECT_EQ(rig.runFrom(Place::TitleLoop), std::nullopt);
        ASSERT_EQ(rig.display().mode(), platform::DisplayMode::Text40) << yes;
        for (const platform::TrapKey trap : {platform::TrapKey::F10, platform::TrapKey::Up, platform::TrapKey::Left,
                                             platform::TrapKey::Right, platform::TrapKey::Down})
            EXPECT_FALSE(rig.machine.keyboard().trapOn(trap)) << yes;
    }
}

TEST(TitleLoop, EnterLeavesForTheMachineWithNormalArticulationAndTheTuneWhereItWas) {
    ScenarioRig rig;
    rig.toTitle();
    const long base = rig.plays();
    rig.keys.press([&] { return rig.plays() >= base + 3; }, testing::kEnter);
    // The title keeps digitRowY at 192, so the value 1 marks that the loop has been left for the
    // machine.
    rig.keys.stopWhen([&] { return rig.game.state.digitRowY == 1; });
    EXPECT_EQ(rig.runFrom(Place::TitleLoop), std::nullopt);
    EXPECT_EQ(rig.game.state.screenId, 0);
    EXPECT_EQ(rig.game.state.tuneStep, 3);
    // The title tune plays staccato; the machine's sounds start normal.
    EXPECT_EQ(rig.machine.speaker().state().articulation, platform::Articulation::Normal);
    // Three plays are the tune's notes. The fourth leaves tuneStep at 3, so it is not a note of
    // the title tune.
    EXPECT_EQ(rig.plays(), base + 4);
}

}  // namespace
}  // namespace glacius
