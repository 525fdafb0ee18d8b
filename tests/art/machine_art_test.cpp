// The play screen after the game has drawn over it: every state that the
// machine leaves on the screen must be one the play picture already shows,
// so that a knob that moved, a banner that was wiped or a bar that was
// emptied leaves no stray pixels behind.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "shell/sprite_table.h"
#include "test_support.h"

#ifndef GLACIUS_PICTURE_DIR
#error "GLACIUS_PICTURE_DIR must name the directory the build writes the picture files into"
#endif

namespace glacius {
namespace {

using platform::Display;
using platform::DrawAction;
using platform::Sprite;
using S = SpriteName;

Display loadedPicture(const std::string& file) {
    const std::vector<std::uint8_t> bytes = testing::fileBytes(std::string(GLACIUS_PICTURE_DIR) + "/" + file);
    Display display;
    display.setGraphicsMode(false);
    if (bytes.size() > 7) display.writeVideoMemory(std::span<const std::uint8_t>(bytes).subspan(7));
    return display;
}

class MachineArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const Display sheet = loadedPicture("pingmove.pix");
        play_ = new Display(loadedPicture("pingplay.pix"));
        sprites_ = new std::map<S, Sprite>;
        for (const SpriteRectangle& r : kSpriteTable) {
            if (r.sheet == SpriteSheet::Move) (*sprites_)[r.name] = sheet.cut(r.x1, r.y1, r.x2, r.y2);
            if (r.sheet == SpriteSheet::Play) (*sprites_)[r.name] = play_->cut(r.x1, r.y1, r.x2, r.y2);
        }
    }
    static void TearDownTestSuite() {
        delete play_;
        delete sprites_;
    }

    static void draw(Display& d, S name, int x, int y) { d.draw(sprites_->at(name), x, y, DrawAction::Copy); }

    // Where the screen differs from the play picture inside a box, as text
    // for the failure message ("" when it does not).
    static std::string differencesFromPicture(const Display& d, int x1, int y1, int x2, int y2) {
        std::string where;
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (d.pixel(x, y) != play_->pixel(x, y) && count++ < 8)
                    where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        return count == 0 ? "" : std::to_string(count) + " pixels differ, at" + where;
    }

    static inline Display* play_ = nullptr;
    static inline std::map<S, Sprite>* sprites_ = nullptr;
};

// The lever column x 238..247, y 49..78: the knob is drawn at 49 or 56 and
// blanked by the idle panel at (238,55); whatever sequence the lever phases
// draw, once the idle panel is down the column is as the picture shows it,
// and while the knob is up, only the knob's own rectangle differs.
TEST_F(MachineArt, LeverColumnIsCleanAfterEveryMoveOfTheKnob) {
    struct Case {
        const char* name;
        std::vector<int> knobYs;  // knob drawn at these heights in turn
        bool idleAfter;
    };
    const Case cases[] = {
        {"lowered, then blanked", {56}, true},
        {"raised, then blanked", {56, 49}, true},
        {"raised then lowered, blanked", {56, 49, 56}, true},
        {"lowered then raised, still showing", {56, 49}, false},
        {"raised then lowered, still showing", {49, 56}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display d = *play_;
        for (const int y : c.knobYs) draw(d, S::leverKnob, 238, y);
        if (c.idleAfter) {
            draw(d, S::statusPanelIdle, 238, 55);
            EXPECT_EQ(differencesFromPicture(d, 236, 47, 298, 80), "");
        } else {
            const int y = c.knobYs.back();
            EXPECT_EQ(differencesFromPicture(d, 236, 47, 298, y - 1), "") << "above the knob";
            EXPECT_EQ(differencesFromPicture(d, 236, y + 23, 298, 80), "") << "below the knob";
        }
    }
}

// The message display x 111..206, y 50..72 comes back to the picture's
// resting look after the banner wipe and after the bar-full celebration's
// idle panel, in either order and after any message.
TEST_F(MachineArt, MessageDisplayRestsAsThePictureShowsIt) {
    const auto wipe = [](Display& d) { d.fillBox(111, 50, 206, 66, 1); };
    const auto idle = [](Display& d) { draw(d, S::statusPanelIdle, 132, 55); };
    struct Case {
        const char* name;
        std::vector<std::function<void(Display&)>> steps;
    };
    const Case cases[] = {
        {"story banner wiped", {[](Display& d) { draw(d, S::storyBanner, 111, 50); }, wipe}},
        {"bar-full banner covered",
         {[](Display& d) { draw(d, S::barFullBannerA, 132, 55); },
          [](Display& d) { draw(d, S::barFullBannerB, 132, 55); }, idle}},
        {"low-coins warning, then wiped", {[](Display& d) { draw(d, S::lowCoinsPanelB, 111, 50); }, wipe}},
        {"wiped, then the idle panel", {wipe, idle}},
        {"idle panel, then wiped", {idle, wipe}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display d = *play_;
        for (const auto& step : c.steps) step(d);
        EXPECT_EQ(differencesFromPicture(d, 109, 48, 208, 74), "");
    }
}

// After 6 6 6 the strip that stays is the top of three sixes in their
// windows: drawn over the sixes it changes nothing, and the lit strip is
// really different from it.
TEST_F(MachineArt, SixesStripOffIsTheTopOfThreeSixReels) {
    Display d = *play_;
    for (const int x : {51, 83, 115}) draw(d, S::reelDigit6, x, 147);
    const Display sixes = d;
    draw(d, S::sixesStripOff, 49, 146);
    int changed = 0;
    for (int y = 140; y <= 172; ++y)
        for (int x = 40; x <= 145; ++x) changed += d.pixel(x, y) != sixes.pixel(x, y);
    EXPECT_EQ(changed, 0);
    EXPECT_NE(sprites_->at(S::sixesStripOn).pixels, sprites_->at(S::sixesStripOff).pixels);
}

// The bonus bar: a full bar followed by the celebration (restore the right
// end, stamp the start) leaves the whole track as on entry, although the
// game never restores x 22..259. Growing the bar and redrawing it after a
// story leave the same track.
TEST_F(MachineArt, BonusBarTrackIsCleanAfterTheBarEmpties) {
    const auto grow = [](Display& d, int& bar, int n) {
        for (int i = 1; i <= n; ++i) draw(d, S::bonusBarBlock, bar + i, 20);
        bar += n;
    };
    struct Case {
        const char* name;
        std::vector<int> growths;  // all but the last stay below 262
    };
    const Case cases[] = {
        {"eighteen 8 8 8, the bar's end at 272", std::vector<int>(18, 15)},
        {"twenty-six pairs of 8, the end at 262", std::vector<int>(26, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display d = *play_;
        int bar = 2;
        for (const int n : c.growths) grow(d, bar, n);
        ASSERT_GE(bar, 262);
        draw(d, S::bonusBarBackground, 260, 16);
        draw(d, S::bonusBarBlock, 2, 20);
        EXPECT_EQ(differencesFromPicture(d, 0, 14, 319, 28), "");
    }
    // Mid-game, the stamps and the redraw after a story agree: both show the
    // penguin at the bar's end over clean track.
    Display grown = *play_;
    int bar = 2;
    grow(grown, bar, 15);
    grow(grown, bar, 10);
    Display redrawn = *play_;
    for (int x = 2; x <= bar; ++x) draw(redrawn, S::bonusBarBlock, x, 20);
    int differing = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 14; y <= 28; ++y) differing += grown.pixel(x, y) != redrawn.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace glacius
