// The CRT look's frames: sweeps with dark gaps between them, the picture's
// brightness and hues kept, and a redraw of the changed rows that is exactly
// a whole drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "host/shared/crt_scaler.h"

namespace glacius {
namespace {

using host::CrtScaler;
using host::PixelOrder;
using host::RowBand;
using platform::RgbImage;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kCyan = 0x55FFFF;
constexpr std::uint32_t kRed = 0xFF5555;
constexpr std::uint32_t kWhite = 0xFFFFFF;

RgbImage flat(std::uint32_t colour, int width = 320) {
    return RgbImage{width, 200, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 200, colour)};
}

int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }
int brightest(std::uint32_t pixel) { return std::max({channel(pixel, 16), channel(pixel, 8), channel(pixel, 0)}); }

// The row nearest the centre of picture line `line` in a frame `height` high,
// and the row nearest the gap below it.
int centreRow(int line, int height) { return ((2 * line + 1) * height) / 400; }
int gapRow(int line, int height) { return ((line + 1) * height) / 200; }

// Each line a sweep: the rows through its centre keep the colour nearly as
// bright as the picture, the rows between two sweeps are dark, the darker
// the dimmer the light (a bright beam is a larger spot: white nearly closes
// the gaps, a dim channel leaves them black), and no hue appears that the
// colour does not have.
TEST(CrtScaler, LinesAreSweepsWithDarkGapsAndKeepTheirColour) {
    struct Case {
        std::uint32_t colour;
        int width;
        int height;
    };
    const Case cases[] = {
        {kWhite, 1280, 960},  {kCyan, 1280, 960}, {kRed, 1280, 960},
        {kWhite, 1440, 1080}, {kRed, 1920, 1440}, {kCyan, 1600, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.colour << std::dec << " at " << c.width << "x" << c.height);
        CrtScaler crt;
        const std::vector<std::uint32_t>& frame = crt.scale(flat(c.colour), c.width, c.height);
        ASSERT_EQ(frame.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
        const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * c.width + x]; };
        for (int line = 20; line < 180; line += 17) {
            const std::uint32_t centre = at(c.width / 2, centreRow(line, c.height));
            const std::uint32_t gap = at(c.width / 2, gapRow(line, c.height));
            for (const int shift : {16, 8, 0}) {
                const int wanted = channel(c.colour, shift);
                EXPECT_GE(channel(centre, shift), wanted * 9 / 10) << "line " << line;
                if (wanted == 0xFF) {
                    EXPECT_LE(channel(gap, shift), wanted * 85 / 100) << "line " << line;
                }
                if (wanted == 0x55) {
                    EXPECT_LE(channel(gap, shift), wanted / 2) << "line " << line;
                }
            }
            // The hue: the lit channels lead, and alike channels stay alike.
            for (const int a : {16, 8, 0})
                for (const int b : {16, 8, 0})
                    if (channel(c.colour, a) == channel(c.colour, b)) {
                        EXPECT_EQ(channel(centre, a), channel(centre, b));
                        EXPECT_EQ(channel(gap, a), channel(gap, b));
                    }
        }
    }
}

// No light where the picture has none: a black picture is a black frame,
// and the glow of a lit patch fades to black within a few pixels.
TEST(CrtScaler, LightStaysNearWhereThePictureIsLit) {
    CrtScaler crt;
    for (const std::uint32_t p : crt.scale(flat(kBlack), 1280, 960)) ASSERT_EQ(p, 0U);
    RgbImage patch = flat(kBlack);
    for (int y = 90; y < 110; ++y)
        for (int x = 150; x < 170; ++x) patch.pixels[static_cast<std::size_t>(y * 320 + x)] = kWhite;
    const std::vector<std::uint32_t>& frame = crt.scale(patch, 1280, 960);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y) * 1280 + x]; };
    EXPECT_GE(brightest(at(640, centreRow(100, 960))), 0xF0);
    EXPECT_GT(brightest(at(150 * 4 - 8, centreRow(100, 960))), 0x10);  // a glow two pixels out
    EXPECT_EQ(at(150 * 4 - 60, centreRow(100, 960)), 0U);              // and none 15 pixels out
    EXPECT_EQ(at(640, centreRow(70, 960)), 0U);
}

// Drawing again only the rows that changed gives what a whole drawing of
// the changed picture gives, in either pixel order, at sizes where rows and
// lines fall unevenly; the rows redrawn are few.
TEST(CrtScaler, RedrawingTheChangedRowsGivesAWholeDrawing) {
    struct Case {
        PixelOrder order;
        int pictureWidth;
        int width;
        int height;
    };
    const Case cases[] = {
        {PixelOrder::Rgb, 320, 1280, 960},
        {PixelOrder::Rgba, 320, 1440, 1080},
        {PixelOrder::Rgb, 640, 1067, 800},
        {PixelOrder::Rgb, 320, 320, 240},
    };
    const std::uint32_t colours[] = {kBlack, kCyan, kRed, kWhite};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pictureWidth << " into " << c.width << "x" << c.height);
        RgbImage picture = flat(kBlack, c.pictureWidth);
        for (std::uint32_t& p : picture.pixels) p = colours[random() % 4];
        CrtScaler drawn(c.order);
        drawn.scale(picture, c.width, c.height);
        ASSERT_TRUE(drawn.matches(picture, c.width, c.height));
        // Whole lines, a few pixels (at the edges too), one pixel.
        struct Change {
            RowBand lines;
            int left;
            int right;
        };
        const int w = c.pictureWidth;
        const Change changes[] = {
            {{0, 1}, 0, w}, {{17, 18}, 100, 103}, {{100, 104}, 0, 5}, {{150, 151}, 200, 201}, {{190, 200}, w - 9, w}};
        int redrawn = 0;
        for (const Change& change : changes) {
            for (int y = change.lines.first; y < change.lines.end; ++y)
                for (int x = change.left; x < change.right; ++x) {
                    std::uint32_t& p = picture.pixels[static_cast<std::size_t>(y * w + x)];
                    p = colours[(std::find(std::begin(colours), std::end(colours), p) - colours + 1 + random() % 3) %
                                4];
                }
            const RowBand rows = drawn.rescale(picture, change.lines);
            EXPECT_LT(rows.first, rows.end);
            redrawn += rows.end - rows.first;
        }
        // A band told as changed whose pixels are as they were draws nothing.
        EXPECT_EQ(drawn.rescale(picture, RowBand{50, 60}), RowBand{});
        EXPECT_LT(redrawn, c.height / 2);
        CrtScaler whole(c.order);
        EXPECT_TRUE(drawn.frame() == whole.scale(picture, c.width, c.height));
    }
}

// The page's order is the window's with red and blue in each other's place,
// and opaque.
TEST(CrtScaler, ThePagesPixelOrderHoldsTheSameColours) {
    RgbImage picture = flat(kRed);
    for (int x = 0; x < 320; x += 3) picture.pixels[static_cast<std::size_t>(50 * 320 + x)] = kCyan;
    CrtScaler window(PixelOrder::Rgb);
    CrtScaler page(PixelOrder::Rgba);
    const std::vector<std::uint32_t> a = window.scale(picture, 1280, 960);
    const std::vector<std::uint32_t>& b = page.scale(picture, 1280, 960);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint32_t swapped = 0xFF000000U | (a[i] & 0xFF) << 16 | (a[i] & 0xFF00) | (a[i] >> 16 & 0xFF);
        ASSERT_EQ(b[i], swapped) << "pixel " << i;
    }
}

}  // namespace
}  // namespace glacius
