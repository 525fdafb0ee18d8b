// Checks on the picture files the build draws: what the game relies on when
// it draws over them and cuts its sprites from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/failure.h"
#include "shell/picture_file.h"
#include "shell/sprite_bank.h"
#include "shell/sprite_table.h"

#ifndef GLACIUS_PICTURE_DIR
#error "GLACIUS_PICTURE_DIR must name the directory the build writes the picture files into"
#endif

namespace glacius {
namespace {

using platform::Display;
using platform::Sprite;
using S = SpriteName;

// The sprite bank built from the real pictures, as the start-up builds it,
// and each picture as it stands on the screen once loaded.
class Assets : public ::testing::Test {
protected:
    struct Loaded {
        platform::VirtualClock clock;
        platform::NoInput input;
        platform::DirectoryFiles files{GLACIUS_PICTURE_DIR};
        platform::Machine machine{clock, input, files};
        SpriteBank bank{machine};
        std::map<std::string, Display, std::less<>> pictures;
    };

    static void SetUpTestSuite() {
        auto loaded = std::make_unique<Loaded>();
        try {
            platform::Screen& screen = loaded->machine.screen();
            screen.setGraphicsMode();
            screen.clear();
            screen.writeModeControl(0);
            loaded->bank.build();
            for (const char* name :
                 {"pingmove.pix", "pingwale.pix", "pingsurp.pix", "pingfrom.pix", "pingtitl.pix", "pingplay.pix"}) {
                screen.clear();
                loadPicture(loaded->machine, name);
                loaded->pictures.emplace(name, screen.display());
            }
            showPicture(loaded->machine, "pingplay.pix");
            loaded->bank.cutPlayScreenSprites();
        } catch (const platform::Failure& e) {
            failure_ = e.what();
            return;
        }
        loaded_ = std::move(loaded);
    }
    static void TearDownTestSuite() { loaded_.reset(); }

    void SetUp() override {
        if (!loaded_) GTEST_FAIL() << "the pictures in " << GLACIUS_PICTURE_DIR << " do not load: " << failure_;
    }

    static const Display& picture(std::string_view name) { return loaded_->pictures.find(name)->second; }
    static const Sprite& sprite(SpriteName name) { return loaded_->bank.sprite(name); }

    static std::string name(SpriteName s) { return std::string(spriteRectangle(s).text); }

    // The pixels of a picture where a sprite of `s`'s size lands at (x, y).
    static Sprite area(const Display& d, SpriteName s, int x, int y) {
        return d.cut(x, y, x + sprite(s).width - 1, y + sprite(s).height - 1);
    }

    // How many pixels of two images of the same size differ (all of them
    // when the sizes differ).
    static int differences(const Sprite& a, const Sprite& b) {
        if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, b.width * b.height);
        int n = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
        return n;
    }

    static bool black(const Display& d, int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (d.pixel(x, y) != 0) return false;
        return true;
    }

    static bool blank(const Sprite& s) {
        return std::all_of(s.pixels.begin(), s.pixels.end(), [&](auto p) { return p == s.pixels.front(); });
    }

    static inline std::unique_ptr<Loaded> loaded_;
    static inline std::string failure_;
};

TEST_F(Assets, PlayPictureShowsTheCoinInAllTwentyFiveSlotsOnBlack) {
    ASSERT_FALSE(blank(sprite(S::coin))) << "the coin is a plain square";
    // The coin's own background is black, so a coin XOR-drawn over the
    // picture's coin leaves its slot black, and a coin added by a plain copy
    // looks like the ones the picture shows.
    EXPECT_FALSE(sprite(S::coin).at(0, 0) != 0 && sprite(S::coin).at(6, 6) != 0 && sprite(S::coin).at(0, 6) != 0 &&
                 sprite(S::coin).at(6, 0) != 0)
        << "the coin has no black around it";
    for (int x = 72; x <= 312; x += 10) {
        SCOPED_TRACE("slot at x " + std::to_string(x));
        EXPECT_EQ(differences(area(picture("pingplay.pix"), S::coin, x, 33), sprite(S::coin)), 0);
    }
}

TEST_F(Assets, ReelWindowsHaveABlackFrameForTheHoldCursor) {
    const Display& play = picture("pingplay.pix");
    for (const int windowX : {51, 83, 115}) {
        SCOPED_TRACE("reel window at x " + std::to_string(windowX));
        const int x1 = windowX - 4, y1 = 147 - 4, x2 = windowX + 18 + 4, y2 = 147 + 18 + 4;
        EXPECT_TRUE(black(play, x1, y1, x2, 146));             // above
        EXPECT_TRUE(black(play, x1, 166, x2, y2));             // below
        EXPECT_TRUE(black(play, x1, 147, windowX - 1, 165));   // left
        EXPECT_TRUE(black(play, windowX + 19, 147, x2, 165));  // right
    }
}

TEST_F(Assets, HoldCursorIsAFrameWithABlackInside) {
    const Sprite& cursor = sprite(S::holdCursor);
    bool insideBlack = true, frameDrawn = false;
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            const bool inside = x >= 4 && x < 23 && y >= 4 && y < 23;
            if (inside)
                insideBlack = insideBlack && cursor.at(x, y) == 0;
            else
                frameDrawn = frameDrawn || cursor.at(x, y) != 0;
        }
    }
    EXPECT_TRUE(insideBlack) << "XOR-drawn, the cursor would change the reel's digit";
    EXPECT_TRUE(frameDrawn) << "the cursor frame is invisible";
}

TEST_F(Assets, PicturesShowTheSpritesTheGameDrawsOverThem) {
    const struct {
        const char* picture;
        SpriteName sprite;
        int x, y;
    } cases[] = {
        {"pingplay.pix", S::soundIconOn, 294, 177},    {"pingtitl.pix", S::soundIconOnTitle, 245, 11},
        {"pingplay.pix", S::statusPanelIdle, 238, 55}, {"pingplay.pix", S::jackpotFrame1, 219, 77},
        {"pingplay.pix", S::bonusBarBlock, 2, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.sprite) + " in " + c.picture);
        EXPECT_EQ(differences(area(picture(c.picture), c.sprite, c.x, c.y), sprite(c.sprite)), 0)
            << "pixels differ from the sprite";
    }
}

TEST_F(Assets, LampsAndXorAreasHaveTheirColours) {
    const struct {
        const char* picture;
        const char* what;
        int x1, y1, x2, y2;
        int colour;
    } cases[] = {
        {"pingplay.pix", "the lamp at (228,162)", 228, 162, 228, 162, 0},
        {"pingplay.pix", "the lamp at (157,142)", 157, 142, 157, 142, 1},
        {"pingplay.pix", "the score row", 65, 1, 136, 8, 0},
        {"pingtitl.pix", "the quit dialog's place", 132, 86, 186, 112, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + c.picture);
        const Display& d = picture(c.picture);
        int wrong = 0;
        for (int y = c.y1; y <= c.y2; ++y)
            for (int x = c.x1; x <= c.x2; ++x) wrong += d.pixel(x, y) != c.colour;
        EXPECT_EQ(wrong, 0) << "pixels not in colour " << c.colour;
    }
}

TEST_F(Assets, IntroBlinkFramesFitTheFigure) {
    // The intro draws introBlinkC over the figure to open its eye again, so
    // it must be the figure's own eye; the other two frames must differ from
    // it, or the figure never blinks.
    const SpriteRectangle& figure = spriteRectangle(S::introFigure);
    const SpriteRectangle& eye = spriteRectangle(S::introBlinkC);
    const Sprite& f = sprite(S::introFigure);
    std::vector<std::uint8_t> figureEye;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            figureEye.push_back(static_cast<std::uint8_t>(f.at(eye.x1 - figure.x1 + x, eye.y1 - figure.y1 + y)));
    EXPECT_TRUE(sprite(S::introBlinkC).pixels == figureEye) << "introBlinkC is not the figure's eye";
    EXPECT_GT(differences(sprite(S::introBlinkA), sprite(S::introBlinkC)), 0) << "introBlinkA is the open eye";
    EXPECT_GT(differences(sprite(S::introBlinkB), sprite(S::introBlinkC)), 0) << "introBlinkB is the open eye";
    EXPECT_FALSE(blank(f));
}

TEST_F(Assets, FramesAndStatesOfOneThingAreAllDifferent) {
    // Every digit must be told apart, every animation frame must move, and
    // each pair of states must look different.
    const std::vector<std::vector<SpriteName>> families{
        {S::reelDigit0, S::reelDigit1, S::reelDigit2, S::reelDigit3, S::reelDigit4, S::reelDigit5, S::reelDigit6,
         S::reelDigit7, S::reelDigit8, S::reelDigit9},
        {S::scoreDigit0, S::scoreDigit1, S::scoreDigit2, S::scoreDigit3, S::scoreDigit4, S::scoreDigit5, S::scoreDigit6,
         S::scoreDigit7, S::scoreDigit8, S::scoreDigit9},
        {S::sevensFrame1, S::sevensFrame2, S::sevensFrame3, S::sevensFrame4, S::sevensFrame5, S::sevensFrame6,
         S::sevensFrame7},
        {S::jackpotFrame1, S::jackpotFrame2, S::jackpotFrame3, S::jackpotFrame4, S::jackpotFrame5, S::jackpotFrame6,
         S::jackpotFrame7, S::jackpotFrame8, S::jackpotFrame9, S::jackpotFrame10, S::jackpotFrame11, S::jackpotFrame12,
         S::jackpotFrame13, S::jackpotFrame14},
        {S::whaleFrame1, S::whaleFrame2, S::whaleFrame3, S::whaleFrame4, S::whaleFrame5},
        {S::storyFrameA, S::storyFrameB, S::storyFrameC},
        {S::statusPanelStart, S::statusPanelLever, S::statusPanelSpin},
        {S::lowCoinsPanelA, S::lowCoinsPanelB},
        {S::soundIconOff, S::soundIconOn},
        {S::soundIconOffTitle, S::soundIconOnTitle},
        {S::panelA, S::panelB},
        {S::sixesStripOn, S::sixesStripOff},
        {S::barFullBannerA, S::barFullBannerB},
    };
    for (const auto& family : families) {
        std::string same;
        for (std::size_t i = 0; i < family.size(); ++i)
            for (std::size_t j = i + 1; j < family.size(); ++j)
                if (differences(sprite(family[i]), sprite(family[j])) == 0)
                    same += " " + name(family[i]) + "=" + name(family[j]);
        EXPECT_TRUE(same.empty()) << "the same image:" << same;
    }
}

TEST_F(Assets, EverySpriteOfTheSheetsHoldsAnImage) {
    // The pictures are drawn on black, so an all-black sprite is a rectangle
    // nobody drew. (A flat lit panel is drawn on purpose; the solid tiles come
    // from no picture.)
    std::string undrawn;
    for (const SpriteRectangle& r : kSpriteTable) {
        const Sprite& s = sprite(r.name);
        if (r.sheet != SpriteSheet::Tiles &&
            std::all_of(s.pixels.begin(), s.pixels.end(), [](auto p) { return p == 0; }))
            undrawn += " " + std::string(r.text);
    }
    EXPECT_TRUE(undrawn.empty()) << "all black:" << undrawn;
}

}  // namespace
}  // namespace glacius
