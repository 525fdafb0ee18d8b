#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attract/attract.h"
#include "attract_scenario.h"

namespace glacius {
namespace {

using testing::ScenarioRig;

TEST(ScrollTuneStep, OneCycleIsTheWholeTuneThenNotes31To192ThenNote1Again) {
    ScenarioRig rig;
    rig.toTitle();
    std::vector<int> expected;
    for (int n = 1; n <= 222; ++n) expected.push_back(n);
    for (int n = 31; n <= 192; ++n) expected.push_back(n);
    expected.push_back(1);
    expected.push_back(2);
    std::vector<int> seen;
    const long plays = rig.plays();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        scrollTuneStep(rig.game);
        seen.push_back(rig.game.state.scrollTuneStep);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rig.plays() - plays, static_cast<long>(expected.size()));
    EXPECT_EQ(rig.game.state.scrollTuneRound, 0);

    // With the sound off the steps go on in the same order, silent and at no cost.
    rig.game.state.soundOn = 0;
    const platform::Nanos start = rig.clock.now();
    scrollTuneStep(rig.game);
    EXPECT_EQ(rig.game.state.scrollTuneStep, 3);
    EXPECT_EQ(rig.clock.now(), start);
}

// The text of row `row` from column `from` on, 1-based.
std::string text(const ScenarioRig& rig, int row, int from, std::size_t n) {
    return testing::rowText(rig.display(), row).substr(static_cast<std::size_t>(from - 1), n);
}

struct Moment {
    const char* what;
    int line;       // closingLine
    int tuneStep;   // the scroll-tune note about to play
    int row;        // the row looked at
    int column;     // where the line stands on it, 0 for a blank row
    int attribute;  // its text attribute
};

TEST(ClosingScroller, TheScreenAtChosenSteps) {
    // Line 1 starts at note 1: its slide takes notes 1..31, the flashes 32..41.
    const Moment moments[] = {
        {"slide step 27: the whole line, ending in column 40", 1, 28, 13, 14, 0x0B},
        {"slide step 31: one column further left per step, to 10", 1, 32, 13, 10, 0x0B},
        {"the first flash, light green, one column further left", 1, 33, 13, 9, 0x0A},
        {"the flash over, light cyan", 1, 34, 13, 9, 0x0B},
        {"two scroll steps after line 1", 2, 42, 11, 9, 0x0B},
        {"the middle row empty for line 2", 2, 42, 13, 0, 0x07},
    };
    for (const Moment& m : moments) {
        ScenarioRig rig;
        rig.toTitle();
        rig.keys.stopWhen(
            [&] { return rig.game.state.closingLine == m.line && rig.game.state.scrollTuneStep == m.tuneStep; });
        EXPECT_EQ(rig.runFrom(Place::ClosingScroller), std::nullopt) << m.what;
        ASSERT_EQ(rig.display().mode(), platform::DisplayMode::Text40);
        const std::string& line = rig.game.tables.scrollLines(1);
        if (m.column == 0) {
            EXPECT_EQ(text(rig, m.row, 1, 40), std::string(40, ' ')) << m.what;
            continue;
        }
        const std::string expected = std::string(static_cast<std::size_t>(m.column - 1), ' ') + line +
                                     std::string(static_cast<std::size_t>(40 - 26 - m.column), ' ');
        EXPECT_EQ(text(rig, m.row, 1, 40), expected) << m.what;
        EXPECT_EQ(rig.display().cellAttribute(m.row, m.column), m.attribute) << m.what;
        EXPECT_EQ(text(rig, 25, 1, 40), std::string(40, ' ')) << m.what;
    }
}

TEST(ClosingScroller, ParagraphsEndWithFourEmptyRowsAndRow25StaysEmpty) {
    ScenarioRig rig;
    rig.toTitle();
    rig.game.state.soundOn = 0;  // fast: the steps cost no time
    // Row 25 is looked at on every operation of the whole scroller.
    bool row25Empty = true;
    rig.keys.watch([&] {
        if (rig.display().mode() == platform::DisplayMode::Text40 && text(rig, 25, 1, 40) != std::string(40, ' '))
            row25Empty = false;
    });
    std::vector<std::string> atLine9;
    rig.keys.watch([&] {
        if (atLine9.empty() && rig.game.state.closingLine == 9)
            for (int row = 1; row <= 13; ++row) atLine9.push_back(text(rig, row, 9, 27));
    });
    rig.keys.stopWhen(
        [&] { return rig.game.state.closingLine == 24 && rig.display().mode() == platform::DisplayMode::Graphics; });
    EXPECT_EQ(rig.runFrom(Place::ClosingScroller), std::nullopt);
    EXPECT_TRUE(row25Empty);
    // As line 9 begins: line 8 two rows above the middle row, line 7 five
    // rows above that (four empty rows: the end of a paragraph), lines 6 and
    // 5 two rows further up each, line 4 gone off the top.
    const Table& lines = rig.game.tables.scrollLines;
    std::vector<std::string> want(13, std::string(27, ' '));
    want[11 - 1] = lines(8);
    want[6 - 1] = lines(7);
    want[4 - 1] = lines(6);
    want[2 - 1] = lines(5);
    EXPECT_EQ(atLine9, want);
}

struct EndCase {
    const char* what;
    platform::KeyStroke key;
    bool ends;
};

TEST(ClosingScroller, SpaceEnterOrEscEndTheProgramAtTheNextKeyCheck) {
    const EndCase cases[] = {
        {"Space", testing::kSpace, true},
        {"Enter", testing::kEnter, true},
        {"Esc", testing::kEsc, true},
        {"a letter", testing::key('y'), false},
        {"F10, no longer trapped", testing::kF10, false},
    };
    for (const EndCase& c : cases) {
        ScenarioRig rig;
        rig.toTitle();
        rig.machine.keyboard().setTrap(platform::TrapKey::F10, false);
        // Pressed during the second flash: no key is read there, so it is read
        // at the first key check of line 2, once its first letter is shown.
        rig.keys.press([&] { return rig.game.state.scrollTuneStep == 34; }, c.key);
        rig.keys.stopWhen([&] { return rig.game.state.closingLine == 2 && rig.game.state.slideStep == 3; });
        const std::optional<int> status = rig.runFrom(Place::ClosingScroller);
        const std::string& line2 = rig.game.tables.scrollLines(2);
        if (c.ends) {
            EXPECT_EQ(status, kExitNormal) << c.what;
            // The program ended: the screen went back to 80 columns.
            EXPECT_EQ(rig.display().mode(), platform::DisplayMode::Text80) << c.what;
            EXPECT_EQ(rig.game.state.closingLine, 2) << c.what;
            EXPECT_EQ(rig.game.state.slideStep, 1) << c.what;
        } else {
            EXPECT_EQ(status, std::nullopt) << c.what;
            EXPECT_EQ(text(rig, 13, 39, 2), line2.substr(0, 2)) << c.what;
        }
        EXPECT_EQ(rig.game.state.soundOn, 1) << c.what;
    }
}

TEST(FinalAnimation, TheWalkStartsNextToTheCornerAndWrapsAtBothEdges) {
    ScenarioRig rig;
    rig.toTitle();
    rig.game.state.soundOn = 0;
    platform::Random expected = rig.machine.random();
    const int firstDir = static_cast<int>(2.0 * expected.next());
    const int firstColour = 1 + static_cast<int>(3.0 * expected.next());

    struct Point {
        int x, y;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> walk{{0, 0}};
    std::optional<int> firstPixelColour;
    bool wrappedX = false, wrappedY = false, cornerBeforeWrap = false, offTrack = false;
    rig.keys.watch([&] {
        const GameState& s = rig.game.state;
        if (rig.display().mode() != platform::DisplayMode::Graphics) return;
        if (walk.size() == 2 && !firstPixelColour) firstPixelColour = rig.display().pixel(walk[1].x, walk[1].y);
        const Point now{s.walkX, s.walkY};
        const Point last = walk.back();
        if (now == last) return;
        walk.push_back(now);
        if (last.x == 319 && now.x == 0) wrappedX = true;
        if (last.y == 199 && now.y == 0) wrappedY = true;
        if (now == Point{0, 0} && !wrappedX && !wrappedY) cornerBeforeWrap = true;
        // One step right or one step down, never both.
        const bool right = now.y == last.y && now.x == (last.x + 1) % 320;
        const bool down = now.x == last.x && now.y == (last.y + 1) % 200;
        if (!right && !down) offTrack = true;
    });
    rig.keys.press([&] { return wrappedX && wrappedY; }, testing::kEnter);
    EXPECT_EQ(rig.runFrom(Place::FinalAnimation), kExitNormal);
    ASSERT_GT(walk.size(), 520U);  // at least 320 steps right and 200 down
    EXPECT_EQ(walk[1], firstDir == 0 ? (Point{1, 0}) : (Point{0, 1}));
    EXPECT_EQ(firstPixelColour, firstColour);
    EXPECT_FALSE(cornerBeforeWrap);
    EXPECT_FALSE(offTrack);
}

}  // namespace
}  // namespace glacius
