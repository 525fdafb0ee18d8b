#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "attract_scenario.h"

namespace glacius {
namespace {

using testing::ScenarioRig;

constexpr int kIntroNotes = 175;

std::string presentsRow(const platform::Display& display) { return testing::rowText(display, 13).substr(13, 15); }

bool shows(const platform::Display& display, const platform::Sprite& sprite, int x, int y) {
    if (sprite.width == 0) return false;
    for (int sy = 0; sy < sprite.height; ++sy)
        for (int sx = 0; sx < sprite.width; ++sx)
            if (display.pixel(x + sx, y + sy) != sprite.at(sx, sy)) return false;
    return true;
}

// The figure stands on the intro screen: the intro's discard is over.
bool figureShown(ScenarioRig& rig) {
    return rig.display().enabled() && &rig.display().graphicsPalette() == &platform::kIntroPalette &&
           shows(rig.display(), rig.game.sprites.sprite(SpriteName::introFigure), 155, 150);
}

struct IntroCase {
    const char* what;
    platform::KeyStroke key;
    int afterNotes;         // the key comes after this many notes...
    const char* afterText;  // ...and once "P R E S E N T S" has come this far
    Place next;
    int notesPlayed;
    const char* presents;
};

TEST(Intro, SpaceOrEnterSkipAndEscEndsAtANoteOrALetter) {
    const IntroCase cases[] = {
        {"Enter at the first note", testing::kEnter, 0, nullptr, Place::TitleReset, 0, "               "},
        {"Space at a note", testing::kSpace, 10, nullptr, Place::TitleReset, 10, "               "},
        {"Esc at a note", testing::kEsc, 120, nullptr, Place::End, 120, "               "},
        {"Space at a letter", testing::kSpace, kIntroNotes, "P R", Place::TitleReset, kIntroNotes, "P R            "},
        {"Enter at the last letter", testing::kEnter, kIntroNotes, "P R E S E N T", Place::TitleReset, kIntroNotes,
         "P R E S E N T  "},
        {"Esc at a letter", testing::kEsc, kIntroNotes, "P", Place::End, kIntroNotes, "P              "},
        {"another key at a note", testing::key('x'), 10, nullptr, Place::TitleReset, kIntroNotes, "P R E S E N T S"},
        {"F10, whose trap is off", testing::kF10, 10, nullptr, Place::TitleReset, kIntroNotes, "P R E S E N T S"},
    };
    for (const IntroCase& c : cases) {
        ScenarioRig rig;
        rig.keys.press(
            [&] {
                if (!figureShown(rig) || rig.plays() < c.afterNotes) return false;
                return c.afterText == nullptr ||
                       testing::rowText(rig.display(), 13).substr(13) ==
                           (std::string(c.afterText) + std::string(27 - std::string(c.afterText).size(), ' '));
            },
            c.key);
        EXPECT_EQ(startUp(rig.game), c.next) << c.what;
        EXPECT_TRUE(rig.keys.allPressed()) << c.what;
        EXPECT_EQ(rig.plays(), c.notesPlayed) << c.what;
        if (c.next == Place::End) {
            // The intro screen stays as the key found it; the intro tune
            // played although the sound switch is not set yet.
            EXPECT_EQ(presentsRow(rig.display()), c.presents) << c.what;
            EXPECT_EQ(rig.game.state.soundOn, 0) << c.what;
        } else {
            EXPECT_EQ(rig.game.state.soundOn, 1) << c.what;
        }
    }
}

TEST(Intro, TheLastLookOfTheIntroScreen) {
    ScenarioRig rig;
    // The screen at every operation until the start-up clears it.
    std::optional<platform::Display> last;
    rig.keys.watch([&] {
        if (rig.game.tables.introTune.size() > 0 && rig.display().pixel(160, 160) != 0) last = rig.display();
    });
    bool sawPresentsPrinted = false;
    rig.keys.watch([&] {
        if (!sawPresentsPrinted && rig.plays() == kIntroNotes)
            sawPresentsPrinted = presentsRow(rig.display()) == "P R E S E N T S";
    });
    ASSERT_EQ(startUp(rig.game), Place::TitleReset);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(&last->graphicsPalette(), &platform::kIntroPalette);
    EXPECT_TRUE(shows(*last, rig.game.sprites.sprite(SpriteName::introLogo), 115, 10));
    // Blink frame C gives the figure its own look back.
    EXPECT_TRUE(shows(*last, rig.game.sprites.sprite(SpriteName::introFigure), 155, 150));
    EXPECT_TRUE(shows(*last, rig.game.sprites.sprite(SpriteName::introBlinkC), 158, 150));
    EXPECT_EQ(presentsRow(*last), "P R E S E N T S");
    EXPECT_EQ(testing::rowText(*last, 13).substr(0, 13), std::string(13, ' '));
}

TEST(Intro, KeysDuringThePauseAndTheBlinkAreLeftForTheTitleToDiscard) {
    ScenarioRig rig;
    // An F during the pause after the letters, an Enter during the blink.
    rig.keys.press([&] { return rig.plays() == kIntroNotes && presentsRow(rig.display()) == "P R E S E N T S"; },
                   testing::key('f'));
    rig.keys.press([&] { return shows(rig.display(), rig.game.sprites.sprite(SpriteName::introBlinkB), 158, 150); },
                   testing::kEnter);
    const platform::Nanos start = rig.clock.now();
    ASSERT_EQ(startUp(rig.game), Place::TitleReset);
    EXPECT_TRUE(rig.keys.allPressed());
    EXPECT_EQ(rig.plays(), kIntroNotes);
    // The pause and the blink: 200 + 30 + 30 + 30 + 100 counting steps.
    EXPECT_GE(rig.clock.now() - start, 390 * platform::costs::kCountingStep);
    EXPECT_EQ(rig.machine.keyboard().waiting(), 2U);

    // The title loop throws both away: the F opens no credits, Enter starts no game.
    titleReset(rig.game);
    const long base = rig.plays();
    rig.keys.stopWhen([&] { return rig.plays() >= base + 5; });
    EXPECT_EQ(rig.runFrom(Place::TitleLoop), std::nullopt);
    EXPECT_EQ(rig.game.state.screenId, 1);
    EXPECT_EQ(rig.game.state.digitRowY, 192);
    EXPECT_EQ(rig.machine.keyboard().waiting(), 0U);
}

}  // namespace
}  // namespace glacius
