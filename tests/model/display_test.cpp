#include <gtest/gtest.h>

#include <numeric>

#include "platform/display.h"
#include "platform/failure.h"
#include "test_support.h"

namespace glacius::platform {

// Test names and messages show the mode by name.
void PrintTo(DisplayMode mode, std::ostream* out) {
    *out << (mode == DisplayMode::Graphics ? "graphics" : mode == DisplayMode::Text40 ? "text40" : "text80");
}

namespace {

using testing::characterAt;
using testing::rowText;

struct PixelPlace {
    int x, y;
    std::size_t offset;
    int shift;  // of the pixel's two bits within its byte
};

TEST(VideoMemory, PixelsLandInTheInterlacedImage) {
    const PixelPlace places[] = {
        {0, 0, 0, 6},    {1, 0, 0, 4},  {2, 0, 0, 2},    {3, 0, 0, 0},      {4, 0, 1, 6},         {319, 0, 79, 0},
        {0, 1, 8192, 6}, {0, 2, 80, 6}, {5, 3, 8273, 4}, {0, 198, 7920, 6}, {319, 199, 16191, 0},
    };
    for (const PixelPlace& p : places) {
        Display display;
        display.setGraphicsMode(false);
        display.setPixel(p.x, p.y, 2);
        EXPECT_EQ(Display::videoOffset(p.x, p.y), p.offset) << p.x << "," << p.y;
        const auto memory = display.videoMemory();
        for (std::size_t i = 0; i < memory.size(); ++i) {
            const auto expected = static_cast<std::uint8_t>(i == p.offset ? 2 << p.shift : 0);
            ASSERT_EQ(memory[i], expected) << "pixel " << p.x << "," << p.y << " byte " << i;
        }
        EXPECT_EQ(display.pixel(p.x, p.y), 2);
    }
}

TEST(VideoMemory, WritesAtMostTheWholeMemoryFromItsStart) {
    Display display;
    display.setGraphicsMode(false);
    std::vector<std::uint8_t> bytes(20000, 0xFF);
    display.writeVideoMemory(bytes);
    EXPECT_EQ(display.pixel(319, 199), 3);
    EXPECT_EQ(display.videoMemory()[16383], 0xFF);

    display.setGraphicsMode(false);
    display.writeVideoMemory(std::vector<std::uint8_t>{0x1B});  // 0 1 2 3
    EXPECT_EQ(display.pixel(0, 0), 0);
    EXPECT_EQ(display.pixel(1, 0), 1);
    EXPECT_EQ(display.pixel(2, 0), 2);
    EXPECT_EQ(display.pixel(3, 0), 3);
    EXPECT_EQ(display.pixel(4, 0), 0);
}

TEST(Drawing, BoxesAndCutsIncludeBothCorners) {
    Display display;
    display.setGraphicsMode(false);
    display.fillBox(12, 9, 4, 2, 1);  // corners in either order
    int filled = 0;
    for (int y = 0; y < Display::kHeight; ++y)
        for (int x = 0; x < Display::kWidth; ++x) filled += display.pixel(x, y) == 1;
    EXPECT_EQ(filled, 9 * 8);
    EXPECT_EQ(display.pixel(4, 2), 1);
    EXPECT_EQ(display.pixel(12, 9), 1);
    EXPECT_EQ(display.pixel(13, 9), 0);

    const Sprite sprite = display.cut(4, 2, 22, 20);
    EXPECT_EQ(sprite.width, 19);
    EXPECT_EQ(sprite.height, 19);
    EXPECT_EQ(sprite.at(0, 0), 1);
    EXPECT_EQ(sprite.at(8, 7), 1);
    EXPECT_EQ(sprite.at(9, 7), 0);
    EXPECT_EQ(sprite.at(18, 18), 0);
}

TEST(Drawing, CopyReplacesAndXorTwiceRestores) {
    Display display;
    display.setGraphicsMode(false);
    for (int x = 0; x < 8; ++x) display.setPixel(100 + x, 50, x % 4);
    Sprite sprite{4, 1, {3, 2, 1, 0}};

    Display copied = display;
    copied.draw(sprite, 100, 50, DrawAction::Copy);
    EXPECT_EQ(copied.pixel(100, 50), 3);
    EXPECT_EQ(copied.pixel(101, 50), 2);
    EXPECT_EQ(copied.pixel(103, 50), 0);

    Display xored = display;
    xored.draw(sprite, 100, 50, DrawAction::Xor);
    EXPECT_EQ(xored.pixel(100, 50), 0 ^ 3);
    EXPECT_EQ(xored.pixel(101, 50), 1 ^ 2);
    EXPECT_EQ(xored.pixel(102, 50), 2 ^ 1);
    xored.draw(sprite, 100, 50, DrawAction::Xor);
    EXPECT_TRUE(std::equal(xored.videoMemory().begin(), xored.videoMemory().end(), display.videoMemory().begin()));
}

TEST(Drawing, OffTheScreen) {
    Display display;
    display.setGraphicsMode(false);
    display.setPixel(-1, 0, 3);  // ignored
    display.setPixel(320, 199, 3);
    display.fillBox(310, 190, 400, 300, 2);  // clipped
    EXPECT_EQ(display.pixel(319, 199), 2);
    const Sprite sprite{2, 2, {1, 1, 1, 1}};
    for (const auto& [x, y] : {std::pair{319, 0}, std::pair{0, 199}, std::pair{-1, 5}, std::pair{5, -1}}) {
        try {
            display.draw(sprite, x, y, DrawAction::Copy);
            ADD_FAILURE() << "drawn at " << x << "," << y;
        } catch (const Failure& e) {
            EXPECT_EQ(e.number(), errors::kIllegalFunctionCall);
        }
    }
    EXPECT_THROW((void)display.cut(300, 190, 320, 199), Failure);
}

TEST(Modes, SettingAModeClearsAndTheRegisterSwitchesDisplayAndPalette) {
    Display display;
    display.setGraphicsMode(false);
    for (int c = 1; c < 4; ++c) display.setPixel(c, 0, c);
    EXPECT_EQ(display.render(0).at(0, 0), 0x000000U);
    EXPECT_EQ(display.render(0).at(1, 0), 0x55FFFFU);
    EXPECT_EQ(display.render(0).at(2, 0), 0xFF5555U);
    EXPECT_EQ(display.render(0).at(3, 0), 0xFFFFFFU);

    display.writeModeControl(0);  // off: black, memory kept
    EXPECT_FALSE(display.enabled());
    EXPECT_EQ(display.render(0).at(1, 0), 0x000000U);
    EXPECT_EQ(display.pixel(1, 0), 1);

    display.selectPalette(0);
    display.writeModeControl(10);  // on, colour, the selected palette
    EXPECT_EQ(display.render(0).at(1, 0), 0x55FF55U);
    EXPECT_EQ(display.render(0).at(3, 0), 0xFFFF55U);
    display.writeModeControl(14);  // on, the game palette
    EXPECT_EQ(display.render(0).at(3, 0), 0xFFFFFFU);

    display.setGraphicsMode(true);
    display.selectPalette(0);
    EXPECT_EQ(display.pixel(1, 0), 0);
    display.setPixel(0, 0, 1);
    EXPECT_EQ(display.render(0).at(0, 0), 0x55FF55U);

    display.setTextMode(80);
    EXPECT_EQ(display.render(0).width, 640);
    display.setTextMode(40);
    EXPECT_EQ(display.render(0).width, 320);
    EXPECT_EQ(display.render(0).height, 200);
}

// Printing follows the same rules in every mode; the graphics mode keeps the
// text as pixels.
class Printing : public ::testing::TestWithParam<DisplayMode> {
protected:
    void SetUp() override {
        switch (GetParam()) {
            case DisplayMode::Graphics: display.setGraphicsMode(false); break;
            case DisplayMode::Text40: display.setTextMode(40); break;
            case DisplayMode::Text80: display.setTextMode(80); break;
        }
    }
    int columns() const { return display.columns(); }
    Display display;
};

TEST_P(Printing, LineEndsAndCursorMoves) {
    display.locate(3, 5);
    display.print("AB", false);
    EXPECT_EQ(display.cursorRow(), 3);
    EXPECT_EQ(display.cursorColumn(), 7);
    display.print("C", true);
    EXPECT_EQ(display.cursorRow(), 4);
    EXPECT_EQ(display.cursorColumn(), 1);
    EXPECT_EQ(characterAt(display, 3, 5), 'A');
    EXPECT_EQ(characterAt(display, 3, 7), 'C');

    display.locateColumn(9);
    EXPECT_EQ(display.cursorRow(), 4);
    display.locateRow(10);
    EXPECT_EQ(display.cursorColumn(), 9);
    EXPECT_THROW(display.locate(26, 1), Failure);
    EXPECT_THROW(display.locate(1, columns() + 1), Failure);
}

TEST_P(Printing, WrapsPastTheLastColumn) {
    display.locate(1, columns() - 1);
    display.print("XYZ", false);
    EXPECT_EQ(characterAt(display, 1, columns() - 1), 'X');
    EXPECT_EQ(characterAt(display, 1, columns()), 'Y');
    EXPECT_EQ(characterAt(display, 2, 1), 'Z');
    EXPECT_EQ(display.cursorRow(), 2);
    EXPECT_EQ(display.cursorColumn(), 2);

    // Text that ends in the last column, then a line end: one row down, not two.
    display.locate(5, columns() - 2);
    display.print("abc", true);
    EXPECT_EQ(display.cursorRow(), 6);
    EXPECT_EQ(display.cursorColumn(), 1);
}

TEST_P(Printing, RowsOneToTwentyFourScrollAndRowTwentyFiveNever) {
    display.locate(1, 1);
    display.print("first", false);
    display.locate(2, 1);
    display.print("second", false);
    display.locate(25, 1);
    display.print("bottom", false);
    display.locate(24, 3);
    display.print("last", true);  // a line end on row 24 scrolls rows 1 to 24
    EXPECT_EQ(rowText(display, 1).substr(0, 6), "second");
    EXPECT_EQ(rowText(display, 23).substr(2, 4), "last");
    EXPECT_EQ(rowText(display, 24), std::string(static_cast<std::size_t>(columns()), ' '));
    EXPECT_EQ(rowText(display, 25).substr(0, 6), "bottom");
    EXPECT_EQ(display.cursorRow(), 24);
    EXPECT_EQ(display.cursorColumn(), 1);

    display.locate(25, 10);
    display.print("x", true);  // row 25 takes a line end without scrolling
    EXPECT_EQ(display.cursorRow(), 25);
    EXPECT_EQ(display.cursorColumn(), 1);
    EXPECT_EQ(rowText(display, 1).substr(0, 6), "second");
    EXPECT_EQ(rowText(display, 25).substr(0, 10), "bottom   x");

    // Wrapping off row 24 scrolls too.
    display.locate(24, columns());
    display.print("pq", false);
    EXPECT_EQ(characterAt(display, 23, columns()), 'p');
    EXPECT_EQ(characterAt(display, 24, 1), 'q');
}

INSTANTIATE_TEST_SUITE_P(AllModes, Printing,
                         ::testing::Values(DisplayMode::Graphics, DisplayMode::Text40, DisplayMode::Text80),
                         [](const ::testing::TestParamInfo<DisplayMode>& param) {
                             switch (param.param) {
                                 case DisplayMode::Graphics: return std::string("Graphics");
                                 case DisplayMode::Text40: return std::string("Text40");
                                 case DisplayMode::Text80: return std::string("Text80");
                             }
                             return std::string("Unknown");
                         });

TEST(GraphicsText, EachPrintedCellIsWrittenWholeInColourThree) {
    Display display;
    display.setGraphicsMode(false);
    display.fillBox(0, 0, 319, 199, 2);
    display.locate(13, 14);
    display.print("P", false);
    for (int y = 96; y < 104; ++y) {
        for (int x = 104; x < 112; ++x) {
            const int c = display.pixel(x, y);
            EXPECT_TRUE(c == 0 || c == 3) << x << "," << y;
        }
    }
    EXPECT_EQ(characterAt(display, 13, 14), 'P');
    EXPECT_EQ(display.pixel(112, 96), 2);  // the next cell is untouched
}

TEST(TextModes, ColoursBlinkingAndBackground) {
    Display display;
    display.setTextMode(80);
    display.setTextColour(28, 0, 0);  // light red, blinking
    display.locate(2, 32);
    display.print("W", false);
    display.setTextColour(6, 1);  // brown on blue
    display.print("b", false);
    EXPECT_EQ(display.cellAttribute(2, 32), 0x8C);
    EXPECT_EQ(display.cellAttribute(2, 33), 0x16);

    // Find a lit pixel of the W.
    const int x0 = 31 * 8, y0 = 8;
    const platform::RgbImage shown = display.render(0);
    int lit = 0;
    for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 8; ++x) lit += shown.at(x, y) == 0xFF5555U;
    EXPECT_GT(lit, 0);

    // Half-way through the 32-frame cycle the blinking character is hidden.
    const Nanos hidden = static_cast<Nanos>(20.0 / Display::kFramesPerSecond * 1e9);
    EXPECT_FALSE(Display::blinkVisible(hidden));
    EXPECT_TRUE(Display::blinkVisible(static_cast<Nanos>(33.0 / Display::kFramesPerSecond * 1e9)));
    const platform::RgbImage blinkedOff = display.render(hidden);
    for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 8; ++x) EXPECT_EQ(blinkedOff.at(x, y), 0x000000U);
    // The brown on blue cell does not blink.
    EXPECT_EQ(blinkedOff.at(32 * 8, 8 + 7), 0x0000AAU);
    bool brown = false;
    for (int y = y0; y < y0 + 8; ++y)
        for (int x = 32 * 8; x < 33 * 8; ++x) brown = brown || blinkedOff.at(x, y) == 0xAA5500U;
    EXPECT_TRUE(brown);

    display.writeModeControl(0);
    EXPECT_EQ(display.render(0).at(x0 + 1, y0 + 1), 0x000000U);
}

}  // namespace
}  // namespace glacius::platform
