/*
 * Plays the end of a game with scripted keys: the tune, the wait for Space, the name entry for a
 * new best, the saved file and the return to the title. The helpers queue key presses that wait
 * for a condition, and the run goes on until the stop condition holds. Keys and stop condition
 * therefore have to be set up before runFrom or nameEntry is called, and the number of plays has
 * to be noted before that too.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "attract_scenario.h"
#include "hiscore/game_over.h"

namespace glacius {
namespace {

using platform::KeyStroke;
using testing::ScenarioRig;

// Space twice, two operations apart, once `when` holds: whichever of the wait's
// discard and read the first one meets, one of them is read on its own.
void pressSpace(ScenarioRig& rig, testing::TestKeys::Condition when) {
    rig.keys.press(std::move(when), testing::kSpace);
    rig.keys.press([&rig] { return rig.keys.opsSincePress() >= 2; }, testing::kSpace);
}

// Stops once the title loop runs again after game over.
void stopOnTheTitle(ScenarioRig& rig) {
    // Cleared first, so a 1 left over from an earlier title screen cannot end the run before game
    // over has been played.
    rig.game.state.screenId = 0;
    rig.keys.stopWhen([&rig] { return rig.keys.allPressed() && rig.game.state.screenId == 1; });
}

// The game-over tune counts as one play, so base must be taken before the run starts.
bool gameOverTuneOver(ScenarioRig& rig, long base) { return rig.plays() >= base + 1; }

// The game-over panel stands at (75,87): the wait for Space has begun.
bool gameOverPanelShown(ScenarioRig& rig) {
    // Compares the whole sprite, so a panel that is only partly drawn does not count. With the
    // sound off there is no play to wait for, and this is the sign used in its place.
    const platform::Sprite& panel = rig.game.sprites.sprite(SpriteName::gameOverPanel);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (rig.display().pixel(75 + x, 87 + y) != panel.at(x, y)) return false;
    return true;
}

// Only the backspace character is translated to its own key; a caller that wants Enter has to
// replace the carriage return itself.
std::vector<KeyStroke> typed(const std::string& text) {
    std::vector<KeyStroke> keys;
    for (const char c : text) keys.push_back(c == '\b' ? testing::kBackspace : testing::key(c));
    return keys;
}

struct BestCase {
    float score;
    bool enters;
};

// The file starts with a best of 1519. Equalling it is not enough, 1520 is, and a score of 0
// leaves the table and the file as they were.
TEST(GameOver, OnlyAScoreAboveTheBestEntersTheTable) {
    const BestCase cases[] = {{1519.0F, false}, {1520.0F, true}, {0.0F, false}};
    for (const BestCase& c : cases) {
        ScenarioRig rig("1519\r\n\"ABC\"\r\n");
        rig.toTitle();
        rig.game.state.score = c.score;
        // Plays are counted from here: one for the game-over tune, and for a new best another 175,
        // one for each entry of the intro tune, which makes base + 176.
        const long base = rig.plays();
        pressSpace(rig, [&] { return gameOverTuneOver(rig, base); });
        // The letters wait until the entry stands at letter 1, because keys typed earlier are lost
        // when the buffer is emptied.
        if (c.enters) rig.keys.press([&] { return rig.game.state.letterNo == 1; }, typed("xyz"));
        stopOnTheTitle(rig);
        EXPECT_EQ(rig.runFrom(Place::GameOver), std::nullopt) << c.score;
        EXPECT_EQ(rig.game.state.hiScores[0], c.enters ? c.score : 1519.0F) << c.score;
        EXPECT_EQ(rig.game.state.hiNames[0], c.enters ? "XYZ" : "ABC") << c.score;
        EXPECT_EQ(rig.files.readText(kHighScoreFile), c.enters ? "1520\r\n\"XYZ\"\r\n" : "1519\r\n\"ABC\"\r\n");
        // The game-over tune, and for a new best the whole intro tune.
        EXPECT_EQ(rig.plays(), base + 1 + (c.enters ? 175 : 0)) << c.score;
        // Reset to 0 with the sound on: the title tune starts again at note 1.
        EXPECT_EQ(rig.game.state.tuneStep, 1) << c.score;
        // Game over leaves the F10 trap off, so finding it on shows that the title has restored
        // it.
        EXPECT_TRUE(rig.machine.keyboard().trapOn(platform::TrapKey::F10));
    }
}

struct SoundCase {
    bool enters;
    int titleNote;  // the first note of the title loop that follows
};

// Without a new best tuneStep stays at 57 and the title loop goes on with note 58. A new best sets
// it to 0, so the loop starts at note 1 although no fanfare was heard.
TEST(GameOver, WithTheSoundOffNoTuneNoFanfareAndTuneStepKeptUnlessANewBest) {
    const SoundCase cases[] = {{false, 58}, {true, 1}};
    for (const SoundCase& c : cases) {
        ScenarioRig rig;
        rig.toTitle();
        rig.game.state.soundOn = 0;
        rig.game.state.tuneStep = 57;
        rig.game.state.score = c.enters ? 300.0F : 0.0F;
        const long base = rig.plays();
        pressSpace(rig, [&] { return gameOverPanelShown(rig); });
        if (c.enters) rig.keys.press([&] { return rig.game.state.letterNo == 1; }, typed("abc"));
        stopOnTheTitle(rig);
        EXPECT_EQ(rig.runFrom(Place::GameOver), std::nullopt);
        EXPECT_EQ(rig.plays(), base) << c.enters;
        EXPECT_EQ(rig.game.state.tuneStep, c.titleNote) << c.enters;
    }
}

TEST(GameOver, ASpaceAmongWaitingKeysIsThrownAwayAndF10IsIgnored) {
    ScenarioRig rig;
    rig.toTitle();
    rig.game.state.score = 5.0F;
    const long base = rig.plays();
    // Pressed before the tune: they wait through it and are discarded.
    rig.keys.press([&] { return rig.keys.operations() > 0; }, {testing::key('x'), testing::kSpace, testing::kF10});
    // A second F10 comes during the wait itself, after the tune, where it must not toggle the
    // sound either.
    rig.keys.press([&] { return gameOverTuneOver(rig, base) && rig.keys.opsSincePress() > 100; }, testing::kF10);
    // Another hundred keyboard operations give the wait time to react to a key it should ignore.
    rig.keys.stopWhen([&] { return rig.keys.allPressed() && rig.keys.opsSincePress() > 100; });
    EXPECT_EQ(rig.runFrom(Place::GameOver), std::nullopt);
    // Still waiting: no name entry, the sound switch untouched.
    EXPECT_EQ(rig.game.state.letterNo, 0);
    EXPECT_EQ(rig.game.state.soundOn, 1);
    EXPECT_FALSE(rig.machine.keyboard().trapOn(platform::TrapKey::F10));
    EXPECT_EQ(rig.plays(), base + 1);
    // The ignored keys have been taken out of the buffer and are not left there for a later read.
    EXPECT_EQ(rig.machine.keyboard().waiting(), 0U);
}

// A null name means that the keys do not complete an entry, so nameEntry is still waiting when the
// run is stopped.
struct NameCase {
    const char* what;
    std::string keys;
    std::vector<KeyStroke> extraFirst;  // pressed before `keys`
    const char* name;
    const char* row15;  // columns 19..24 when the keys are used up
};

TEST(NameEntry, KeySequencesAndTheNamesTheyGive) {
    const NameCase cases[] = {
        {"capitals", "ABC", {}, "ABC", "A B C "},
        {"small letters become capitals", "abc", {}, "ABC", "A B C "},
        {"the back-quote becomes the at sign", "`q`", {}, "@Q@", "@ Q @ "},
        {"the signs between Z and the back-quote stay", "[\\]^_", {}, "[\\]", "[ \\ ] "},
        {"digits, blanks, Enter, Esc and signs outside A..z are ignored", "1 \r\x1b{~@9a", {}, nullptr, "A . ."},
        {"two-character keys are ignored", "q", {testing::kUp, testing::kF10}, nullptr, "Q . ."},
        {"Backspace before any letter does nothing", "\b\bxyz", {}, "XYZ", "X Y Z "},
        {"Backspace after one letter restores its dot", "a\b", {}, nullptr, ". . ."},
        {"Backspace after two letters", "ab\b", {}, nullptr, "A . ."},
        {"a letter after Backspace takes the place", "ab\bcd", {}, "ACD", "A C D "},
        {"the third letter cannot be taken back", "abc\b", {}, "ABC", "A B C "},
    };
    for (const NameCase& c : cases) {
        ScenarioRig rig;
        rig.toTitle();
        rig.machine.keyboard().setTrap(platform::TrapKey::F10, false);  // as game over leaves it
        std::vector<KeyStroke> keys = c.extraFirst;
        // typed makes an ordinary character key of a carriage return, so it is exchanged for the
        // real Enter key here.
        for (const KeyStroke k : typed(c.keys)) keys.push_back(k == testing::key('\r') ? testing::kEnter : k);
        // Typed before the entry starts: lost with the emptied buffer.
        rig.keys.press([&] { return rig.keys.operations() > 0; }, typed("q"));
        rig.keys.press([&] { return rig.game.state.letterNo == 1; }, keys);
        // Ends the cases that never complete a name: the keys are pressed, the buffer is empty and
        // more than 20 operations have passed without a result.
        rig.keys.stopWhen([&] {
            return rig.keys.allPressed() && rig.machine.keyboard().waiting() == 0 && rig.keys.opsSincePress() > 20;
        });
        std::optional<std::string> name;
        try {
            // Called directly, so a stop arrives here as RunStopped. The assignment below is then
            // skipped and name stays empty, which is what a null name expects.
            nameEntry(rig.game);
            name = rig.game.state.newName;
        } catch (const testing::RunStopped&) {
        }
        if (c.name != nullptr) {
            EXPECT_EQ(name, c.name) << c.what;
        } else {
            EXPECT_EQ(name, std::nullopt) << c.what;
        }
        const std::string row = testing::rowText(rig.display(), 15);
        // Index 18 is column 19. Only as many characters as the expected text has are compared:
        // six for a finished name, five for an unfinished one.
        EXPECT_EQ(row.substr(18, std::string(c.row15).size()), c.row15) << c.what;
    }
}

TEST(GameOver, ANewBestOf1519ByAbcIsSavedAndShownOnTheTitle) {
    ScenarioRig rig;
    rig.toTitle();
    rig.game.state.score = 1519.0F;
    const long base = rig.plays();
    pressSpace(rig, [&] { return gameOverTuneOver(rig, base); });
    rig.keys.press([&] { return rig.game.state.letterNo == 1; }, typed("abc"));
    stopOnTheTitle(rig);
    EXPECT_EQ(rig.runFrom(Place::GameOver), std::nullopt);
    EXPECT_EQ(rig.files.readText(kHighScoreFile), "1519\r\n\"ABC\"\r\n");
    // Index 23 is column 24, so the name is expected in columns 24 to 26 with a blank after it.
    EXPECT_EQ(testing::rowText(rig.display(), 25).substr(23, 4), "ABC ");
    EXPECT_EQ(rig.game.state.digitRowY, 192);
}

// The file keeps slot 1 only.
TEST(GameOver, ASecondNewBestPushesTheFirstToSlot2) {
    // One rig serves both games, because the lower slots are kept in memory and the second game
    // must find the first one's table.
    ScenarioRig rig;
    rig.toTitle();
    for (const auto& [score, name] : {std::pair{1519.0F, "abc"}, std::pair{2000.0F, "xyz"}}) {
        rig.game.state.score = score;
        const long base = rig.plays();
        // base is captured by value, since it ends with this round of the loop while the rig and
        // its key conditions live on.
        pressSpace(rig, [&rig, base] { return rig.plays() >= base + 1; });
        rig.keys.press([&rig] { return rig.game.state.letterNo == 1; }, typed(name));
        stopOnTheTitle(rig);
        EXPECT_EQ(rig.runFrom(Place::GameOver), std::nullopt);
    }
    const GameState& s = rig.game.state;
    EXPECT_EQ(s.hiScores[0], 2000.0F);
    EXPECT_EQ(s.hiNames[0], "XYZ");
    EXPECT_EQ(s.hiScores[1], 1519.0F);
    EXPECT_EQ(s.hiNames[1], "ABC");
    EXPECT_EQ(s.hiScores[2], 0.0F);
    EXPECT_EQ(s.hiNames[2], "GLACIUS");
    EXPECT_EQ(rig.files.readText(kHighScoreFile), "2000\r\n\"XYZ\"\r\n");
}

}  // namespace
}  // namespace glacius
