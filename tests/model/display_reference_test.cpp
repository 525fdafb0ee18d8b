// The display's drawing against a plain model of the same card that works
// one pixel at a time: long random runs of every drawing operation, at every
// alignment, in both actions, on and off the screen, compared byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/failure.h"
#include "platform/font.h"

namespace glacius::platform {
namespace {

// Video memory as the card lays it out, written and read a pixel at a time.
struct PlainCard {
    std::array<std::uint8_t, Display::kVideoMemorySize> video{};

    static bool onScreen(int x, int y) { return x >= 0 && y >= 0 && x < Display::kWidth && y < Display::kHeight; }

    void set(int x, int y, int colour) {
        if (!onScreen(x, y)) return;
        const auto offset = static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80 + x / 4);
        const int shift = 6 - 2 * (x % 4);
        video[offset] = static_cast<std::uint8_t>((video[offset] & ~(3 << shift)) | ((colour & 3) << shift));
    }

    int get(int x, int y) const {
        if (!onScreen(x, y)) return 0;
        return (video[static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80 + x / 4)] >> (6 - 2 * (x % 4))) & 3;
    }

    void fill(int x1, int y1, int x2, int y2, int colour) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) set(x, y, colour);
    }

    // False, drawing nothing, where the sprite does not lie wholly on the screen.
    bool draw(const Sprite& s, int x, int y, DrawAction action) {
        if (!onScreen(x, y) || !onScreen(x + s.width - 1, y + s.height - 1)) return false;
        for (int sy = 0; sy < s.height; ++sy)
            for (int sx = 0; sx < s.width; ++sx)
                set(x + sx, y + sy, action == DrawAction::Xor ? get(x + sx, y + sy) ^ s.at(sx, sy) : s.at(sx, sy));
        return true;
    }

    std::vector<std::uint8_t> cut(int x1, int y1, int x2, int y2) const {
        std::vector<std::uint8_t> pixels;
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                pixels.push_back(static_cast<std::uint8_t>(get(x, y)));
        return pixels;
    }

    void character(int row, int column, unsigned char c) {
        const GlyphRows& rows = glyph(c);
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                set((column - 1) * 8 + gx, (row - 1) * 8 + gy,
                    (rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1 ? 3 : 0);
    }

    // Rows 8..191 up by eight; 184..191 cleared.
    void scroll() {
        for (int y = 0; y < 184; ++y)
            for (int x = 0; x < Display::kWidth; ++x) set(x, y, get(x, y + 8));
        fill(0, 184, Display::kWidth - 1, 191, 0);
    }

    RgbImage render(const Palette& palette) const {
        RgbImage image{Display::kWidth, Display::kHeight, {}};
        for (int y = 0; y < Display::kHeight; ++y)
            for (int x = 0; x < Display::kWidth; ++x)
                image.pixels.push_back(palette[static_cast<std::size_t>(get(x, y))]);
        return image;
    }
};

bool sameMemory(const Display& display, const PlainCard& card) {
    const auto memory = display.videoMemory();
    return std::equal(memory.begin(), memory.end(), card.video.begin());
}

// Random numbers for the runs, repeatable.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool oneIn(int n) { return below(n) == 0; }

private:
    std::mt19937 engine_;
};

Sprite randomSprite(Dice& random) {
    // Mostly small, now and then as wide or as tall as the screen; colour
    // numbers up to 7, which count modulo 4.
    const bool big = random.oneIn(16);
    const int width = 1 + random.below(big ? 320 : 70);
    const int height = 1 + random.below(big ? 200 : 24);
    Sprite sprite{width, height, {}};
    for (int i = 0; i < width * height; ++i) sprite.pixels.push_back(static_cast<std::uint8_t>(random.below(8)));
    return sprite;
}

TEST(DisplayAgainstAPlainCard, RandomRunsOfEveryDrawingOperation) {
    Dice random(20260);
    Display display;
    display.setGraphicsMode(true);
    PlainCard card;
    // Sprites the run keeps and draws again, changed in place now and then:
    // a sprite's pixels may change between two draws.
    std::vector<Sprite> kept;
    for (int i = 0; i < 6; ++i) kept.push_back(randomSprite(random));

    for (int step = 0; step < 30000; ++step) {
        const int op = random.below(100);
        std::string what;
        if (op < 15) {
            const int x = random.between(-4, 323);
            const int y = random.between(-4, 203);
            const int colour = random.between(0, 7);
            what = "setPixel " + std::to_string(x) + "," + std::to_string(y);
            display.setPixel(x, y, colour);
            card.set(x, y, colour);
            ASSERT_EQ(display.pixel(x, y), card.get(x, y)) << what;
        } else if (op < 35) {
            const int x1 = random.between(-30, 349);
            const int x2 = random.oneIn(2) ? random.between(-30, 349) : x1 + random.between(-9, 9);
            const int y1 = random.between(-30, 229);
            const int y2 = random.between(-30, 229);
            const int colour = random.between(0, 7);
            what = "fillBox " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                   std::to_string(y2);
            display.fillBox(x1, y1, x2, y2, colour);
            card.fill(x1, y1, x2, y2, colour);
        } else if (op < 75) {
            Sprite fresh;
            const Sprite* sprite = &fresh;
            if (random.oneIn(2)) {
                Sprite& k = kept[static_cast<std::size_t>(random.below(static_cast<int>(kept.size())))];
                if (random.oneIn(8))
                    k.pixels[static_cast<std::size_t>(random.below(static_cast<int>(k.pixels.size())))] ^=
                        static_cast<std::uint8_t>(random.between(1, 3));
                if (random.oneIn(32)) k = randomSprite(random);
                sprite = &k;
            } else {
                fresh = randomSprite(random);
            }
            // Mostly on the screen, at every alignment; now and then over an edge.
            const int x = random.oneIn(10) ? random.between(-3, 322) : random.between(0, 320 - sprite->width);
            const int y = random.oneIn(10) ? random.between(-3, 202) : random.between(0, 200 - sprite->height);
            const DrawAction action = random.oneIn(2) ? DrawAction::Xor : DrawAction::Copy;
            what = "draw " + std::to_string(sprite->width) + "x" + std::to_string(sprite->height) + " at " +
                   std::to_string(x) + "," + std::to_string(y) + (action == DrawAction::Xor ? " xor" : " copy");
            const bool drawn = card.draw(*sprite, x, y, action);
            try {
                display.draw(*sprite, x, y, action);
                ASSERT_TRUE(drawn) << what << " was drawn";
            } catch (const Failure& e) {
                ASSERT_FALSE(drawn) << what << ": " << e.what();
                ASSERT_EQ(e.number(), errors::kIllegalFunctionCall);
            }
        } else if (op < 85) {
            const int x1 = random.between(-2, 321);
            const int x2 = random.between(-2, 321);
            const int y1 = random.between(-2, 201);
            const int y2 = random.between(-2, 201);
            what = "cut " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                   std::to_string(y2);
            const bool onScreen = PlainCard::onScreen(x1, y1) && PlainCard::onScreen(x2, y2);
            try {
                const Sprite cut = display.cut(x1, y1, x2, y2);
                ASSERT_TRUE(onScreen) << what;
                ASSERT_EQ(cut.width, std::abs(x2 - x1) + 1) << what;
                ASSERT_EQ(cut.pixels, card.cut(x1, y1, x2, y2)) << what;
            } catch (const Failure&) {
                ASSERT_FALSE(onScreen) << what;
            }
        } else if (op < 97) {
            const int row = random.between(1, 25);
            const int column = random.between(1, 40);
            const auto c = static_cast<unsigned char>(random.below(256));
            what = "print " + std::to_string(c) + " at " + std::to_string(row) + "," + std::to_string(column);
            display.locate(row, column);
            display.print(std::string(1, static_cast<char>(c)), false);
            card.character(row, column, c);
        } else {
            what = "scroll";
            display.locate(24, 1);
            display.print("", true);
            card.scroll();
        }
        ASSERT_TRUE(sameMemory(display, card)) << "after step " << step << ": " << what;

        if (step % 1000 == 0) {
            display.selectPalette(random.below(2));
            display.writeModeControl(random.oneIn(2) ? 14 : 10);
            const RgbImage shown = display.render(0);
            ASSERT_EQ(shown.pixels, card.render(display.graphicsPalette()).pixels) << "render after step " << step;
        }
    }
}

TEST(DisplayAgainstAPlainCard, ASpriteWhosePixelsDoNotFillItIsAnError) {
    Display display;
    display.setGraphicsMode(false);
    for (const Sprite& bad : {Sprite{3, 2, {1, 2, 3}}, Sprite{2, 2, {1, 2, 3, 0, 1}}}) {
        try {
            display.draw(bad, 10, 10, DrawAction::Copy);
            ADD_FAILURE() << "a " << bad.width << "x" << bad.height << " sprite of " << bad.pixels.size() << " drawn";
        } catch (const Failure& e) {
            EXPECT_EQ(e.number(), errors::kIllegalFunctionCall);
        }
    }
    const auto memory = display.videoMemory();
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace glacius::platform
