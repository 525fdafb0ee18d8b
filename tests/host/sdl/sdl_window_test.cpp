// The window's picture, read back from SDL's software renderer on the dummy
// video driver: what the player would see.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/sdl/sdl_window.h"
#include "platform/display.h"

namespace glacius {
namespace {

using host::ScalingChoice;
using host::sdl::fitOnDesktop;
using host::sdl::RowBand;
using host::sdl::Window;
using host::sdl::WindowBorders;
using host::sdl::WindowDrawing;
using host::sdl::WindowGeometry;
using host::sdl::WindowOptions;
using platform::RgbImage;

// Every test runs on both ways to the screen: the window's surface and a
// renderer's texture.
class SdlWindowTest : public ::testing::TestWithParam<WindowDrawing> {
protected:
    static void SetUpTestSuite() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    static WindowOptions options(int scale, ScalingChoice scaling = {}) {
        WindowOptions o;
        o.scale = scale;
        o.scaling = scaling;
        o.drawing = GetParam();
        return o;
    }
};

// Columns and rows of alternating colours: every source pixel differs from
// its neighbours, so any uneven or blurred scaling shows.
RgbImage stripes(int width) {
    RgbImage image{width, 200, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 200)};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<std::size_t>(y * width + x)] = ((x + y) & 1) != 0 ? 0xFFFFFF : 0x000000;
    return image;
}

// Lengths of the runs of equal values along a line of the window.
template <typename T>
std::vector<int> runs(const std::vector<T>& line) {
    std::vector<int> lengths;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i == 0 || line[i] != line[i - 1])
            lengths.push_back(1);
        else
            ++lengths.back();
    }
    return lengths;
}

TEST_P(SdlWindowTest, SharpScalingGivesEvenPixelsAndOneBlendedBandAtMost) {
    Window window(options(4));  // 1280x960: 4 across exactly, 4.8 down
    const RgbImage shown = window.drawAndRead(stripes(320));
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 960);

    // Across: exactly four window pixels a pixel, in pure colours (row 2 is
    // inside the first line of pixels, away from any blend down the screen).
    std::vector<std::uint32_t> row(shown.pixels.begin() + 2 * 1280, shown.pixels.begin() + 3 * 1280);
    for (const int length : runs(row)) EXPECT_EQ(length, 4);
    for (const std::uint32_t p : row) EXPECT_TRUE(p == 0 || p == 0xFFFFFF) << std::hex << p;

    // Down: taken to its nearer colour, each pixel is 4 or 5 rows (4.8 on
    // average); a row that is a real mixture (a quarter to three quarters
    // white) only ever stands alone between two pixels.
    std::vector<std::uint32_t> nearer;
    int mixedInARow = 0;
    for (int y = 0; y < 960; ++y) {
        const std::uint32_t grey = shown.at(640, y) & 0xFF;
        ASSERT_EQ(shown.at(640, y), grey * 0x010101U) << "row " << y;
        nearer.push_back(grey >= 0x80 ? 1 : 0);
        mixedInARow = (grey >= 0x40 && grey < 0xC0) ? mixedInARow + 1 : 0;
        EXPECT_LE(mixedInARow, 1) << "row " << y;
    }
    const std::vector<int> heights = runs(nearer);
    EXPECT_EQ(heights.size(), 200U);
    for (std::size_t i = 1; i + 1 < heights.size(); ++i) {
        EXPECT_GE(heights[i], 4) << "pixel " << i;
        EXPECT_LE(heights[i], 5) << "pixel " << i;
    }
}

TEST_P(SdlWindowTest, LetterboxBarsAreBlackAndThePictureIsFourByThree) {
    Window window(options(4));
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window.id());
    SDL_SetWindowSize(sdlWindow, 1600, 900);
    SDL_PumpEvents();
    RgbImage white{640, 200, std::vector<std::uint32_t>(640 * 200, 0xFFFFFF)};
    const RgbImage shown = window.drawAndRead(white);
    ASSERT_EQ(shown.width, 1600);
    ASSERT_EQ(shown.height, 900);
    // 900 rows tall: the frame is 1200 wide, with bars of 200 either side.
    for (const int x : {0, 199, 1400, 1599}) EXPECT_EQ(shown.at(x, 450), 0x000000U) << x;
    for (const int x : {200, 800, 1399}) EXPECT_EQ(shown.at(x, 450), 0xFFFFFFU) << x;
    EXPECT_EQ(shown.at(800, 0), 0xFFFFFFU);
    EXPECT_EQ(shown.at(800, 899), 0xFFFFFFU);
}

TEST_P(SdlWindowTest, PixelPerfectDrawsWholeBlocks) {
    Window window(options(5, {true, true}));  // 1600x1200: 5x6 blocks
    const RgbImage shown = window.drawAndRead(stripes(320));
    std::vector<std::uint32_t> row(shown.pixels.begin() + 600 * 1600, shown.pixels.begin() + 601 * 1600);
    for (const int length : runs(row)) EXPECT_EQ(length, 5);
    std::vector<std::uint32_t> column;
    for (int y = 0; y < shown.height; ++y) column.push_back(shown.at(800, y));
    for (const int length : runs(column)) EXPECT_EQ(length, 6);
}

TEST_P(SdlWindowTest, RedrawingTheChangedRowsGivesWhatAWholeDrawGives) {
    Window window(options(4));
    ASSERT_EQ(window.drawsOnTexture(), GetParam() == WindowDrawing::Texture);
    RgbImage picture = stripes(320);
    window.drawAndRead(picture);
    // Two bands change: a row whose frame rows blend with their neighbours'
    // (4.8 window rows a picture row), and a block at the bottom edge.
    std::vector<RowBand> changed{{17, 18}, {190, 200}};
    for (const RowBand& band : changed)
        for (int y = band.first; y < band.end; ++y)
            for (int x = 0; x < 320; ++x) picture.pixels[static_cast<std::size_t>(y * 320 + x)] = 0xFF5555;
    const RgbImage partly = window.drawAndRead(picture, changed, false);
    Window fresh(options(4));
    const RgbImage wholly = fresh.drawAndRead(picture);
    ASSERT_EQ(partly.width, wholly.width);
    EXPECT_TRUE(partly.pixels == wholly.pixels);
}

// The CRT look in the window: the shared scaler's frame, redrawn where the
// picture changed as a whole drawing would be; and a change of look shows at
// the next picture drawn, however little of it changed.
TEST_P(SdlWindowTest, TheCrtLookIsDrawnWhereThePictureChangedAndSwitchesAtOnce) {
    WindowOptions crt = options(4);
    crt.look = host::Look::Crt;
    Window window(crt);
    ASSERT_EQ(window.look(), host::Look::Crt);
    RgbImage picture = stripes(320);
    const RgbImage first = window.drawAndRead(picture);
    host::CrtScaler scaler;
    EXPECT_TRUE(first.pixels == scaler.scale(picture, 1280, 960));
    std::vector<RowBand> changed{{17, 18}, {190, 200}};
    for (const RowBand& band : changed)
        for (int y = band.first; y < band.end; ++y)
            for (int x = 0; x < 320; ++x) picture.pixels[static_cast<std::size_t>(y * 320 + x)] = 0xFF5555;
    const RgbImage partly = window.drawAndRead(picture, changed, false);
    Window fresh(crt);
    EXPECT_TRUE(partly.pixels == fresh.drawAndRead(picture).pixels);

    Window sharp(options(4));
    const RgbImage sharpShown = sharp.drawAndRead(picture);
    window.setLook(host::Look::Sharp);
    EXPECT_TRUE(window.drawAndRead(picture, {{0, 1}}, false).pixels == sharpShown.pixels);
    window.setLook(host::Look::Crt);
    EXPECT_TRUE(window.drawAndRead(picture, {{0, 1}}, false).pixels == partly.pixels);
}

// Where a remembered window goes on the desktop there is now. Frames as
// openbox draws them: a title bar of 20 pixels, borders of 1 and 5.
TEST(WindowPlace, TheWholeFrameLandsOnOneDisplayMovedAsLittleAsItTakes) {
    const WindowBorders frame{20, 1, 5, 1};
    const std::vector<SDL_Rect> one{{0, 0, 1920, 1080}};
    // A second display to the left of the first, with a panel of 40 pixels.
    const std::vector<SDL_Rect> two{{0, 0, 1920, 1080}, {-1280, 40, 1280, 984}};
    struct Case {
        const char* what;
        WindowGeometry wanted;
        WindowBorders borders;
        std::vector<SDL_Rect> usable;
        WindowGeometry fitted;
    };
    const std::vector<Case> cases = {
        {"on the display: as it was", {320, 60, 1280, 960}, frame, one, {320, 60, 1280, 960}},
        {"touching the right and bottom edges", {638, 95, 1280, 960}, frame, one, {638, 95, 1280, 960}},
        {"over the right edge", {1000, 60, 1280, 960}, frame, one, {638, 60, 1280, 960}},
        {"its bottom border below the desktop", {100, 200, 1280, 960}, frame, one, {100, 95, 1280, 960}},
        {"its title bar above the desktop", {100, -10, 640, 480}, frame, one, {100, 0, 640, 480}},
        {"larger than the display", {5000, -300, 16384, 16384}, frame, one, {0, 0, 1918, 1055}},
        {"on no display: centred", {-5000, -5000, 640, 480}, frame, one, {639, 287, 640, 480}},
        {"without a frame it may fill the display", {0, 0, 1920, 1080}, {}, one, {0, 0, 1920, 1080}},
        {"on the second display: stays there", {-1000, 100, 640, 480}, frame, two, {-1000, 100, 640, 480}},
        {"mostly on the second: wholly on it", {-500, 30, 640, 480}, frame, two, {-642, 40, 640, 480}},
        {"a display smaller than the smallest window", {0, 0, 640, 480}, {}, {{0, 0, 300, 200}}, {0, 0, 320, 240}},
        {"no display known: as wanted", {-5000, 0, 16384, 16384}, frame, {}, {-5000, 0, 16384, 16384}},
    };
    for (const Case& c : cases) {
        const WindowGeometry got = fitOnDesktop(c.wanted, c.borders, c.usable);
        EXPECT_EQ(got, c.fitted) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, SdlWindowTest, ::testing::Values(WindowDrawing::Surface, WindowDrawing::Texture),
                         [](const ::testing::TestParamInfo<WindowDrawing>& drawing) {
                             return drawing.param == WindowDrawing::Surface ? "Surface" : "Texture";
                         });

}  // namespace
}  // namespace glacius
