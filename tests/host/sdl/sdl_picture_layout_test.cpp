#include <gtest/gtest.h>

#include <cmath>

#include "host/shared/picture_layout.h"

namespace glacius {
namespace {

using host::layoutPicture;
using host::PictureLayout;
using host::PixelRect;
using host::ScalingChoice;

struct Case {
    int windowWidth;
    int windowHeight;
    int pictureWidth;
    ScalingChoice choice;
    PictureLayout expected;
};

constexpr ScalingChoice kSharp{};
constexpr ScalingChoice kPixelPerfect{true, true};
constexpr ScalingChoice kSquare{false, false};

TEST(SdlPictureLayout, FramesAndBlocksForWindowSizes) {
    const Case cases[] = {
        // The default window: 4x4 blocks, then a smooth 1.2 down the screen.
        {1280, 960, 320, kSharp, {{0, 0, 1280, 960}, 4, 4, true}},
        // 80 columns fill the same frame with half-wide pixels.
        {1280, 960, 640, kSharp, {{0, 0, 1280, 960}, 2, 4, true}},
        // Exactly 5x6 blocks: no smooth step at all.
        {1600, 1200, 320, kSharp, {{0, 0, 1600, 1200}, 5, 6, false}},
        // Wide windows get bars left and right, tall ones above and below.
        {1920, 1080, 320, kSharp, {{240, 0, 1440, 1080}, 4, 5, true}},
        {1280, 800, 320, kSharp, {{106, 0, 1067, 800}, 3, 4, true}},
        {1280, 1200, 320, kSharp, {{0, 120, 1280, 960}, 4, 4, true}},
        // Smaller than the picture: shrunk, no enlargement.
        {200, 100, 320, kSharp, {{33, 0, 133, 100}, 1, 1, true}},
        // Square pixels: 16:10.
        {1280, 960, 320, kSquare, {{0, 80, 1280, 800}, 4, 4, false}},
        // Pixel-perfect: the tallest blocks whose nearest width fits.
        {1600, 1200, 320, kPixelPerfect, {{0, 0, 1600, 1200}, 5, 6, false}},
        {1280, 960, 320, kPixelPerfect, {{160, 80, 960, 800}, 3, 4, false}},
        {1920, 1080, 320, kPixelPerfect, {{320, 40, 1280, 1000}, 4, 5, false}},
        {3840, 2160, 320, kPixelPerfect, {{640, 80, 2560, 2000}, 8, 10, false}},
        {700, 1200, 320, kPixelPerfect, {{30, 400, 640, 400}, 2, 2, false}},
        {1600, 1200, 640, kPixelPerfect, {{160, 100, 1280, 1000}, 2, 5, false}},
        {320, 240, 320, kPixelPerfect, {{0, 20, 320, 200}, 1, 1, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutPicture(c.windowWidth, c.windowHeight, c.pictureWidth, 200, c.choice), c.expected)
            << c.windowWidth << "x" << c.windowHeight << " picture " << c.pictureWidth;
    }
}

// Over many window shapes: the frame is 4:3 to the pixel, centred, inside the
// window and touching two of its sides; the whole-number enlargement is the
// largest that does not pass the frame, so the smooth step only ever enlarges
// by less than one more block.
TEST(SdlPictureLayout, SharpFrameHoldsForEveryWindowShape) {
    for (int w = 320; w <= 2600; w += 37) {
        for (int h = 240; h <= 1700; h += 29) {
            for (const int pictureWidth : {320, 640}) {
                const PictureLayout l = layoutPicture(w, h, pictureWidth, 200, kSharp);
                const PixelRect& f = l.frame;
                SCOPED_TRACE(::testing::Message() << w << "x" << h << " picture " << pictureWidth);
                ASSERT_LE(std::abs(f.width * 3 - f.height * 4), 3);
                ASSERT_TRUE(f.width == w || f.height == h);
                ASSERT_GE(f.x, 0);
                ASSERT_GE(f.y, 0);
                ASSERT_LE(std::abs((w - f.width) - 2 * f.x), 1);
                ASSERT_LE(std::abs((h - f.height) - 2 * f.y), 1);
                if (f.width < pictureWidth) continue;  // shrunk: blocks of one
                ASSERT_LE(l.blockWidth * pictureWidth, f.width);
                ASSERT_GT((l.blockWidth + 1) * pictureWidth, f.width);
                ASSERT_LE(l.blockHeight * 200, f.height);
                ASSERT_GT((l.blockHeight + 1) * 200, f.height);
            }
        }
    }
}

}  // namespace
}  // namespace glacius
