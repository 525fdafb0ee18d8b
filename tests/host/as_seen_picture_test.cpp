// Screenshots as the player sees them: 1600x1200, the sharp looks as blocks
// of the picture's own colours, the CRT look as the window draws it; and the
// raw picture's pixel shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "host/shared/as_seen_picture.h"
#include "host/shared/crt_scaler.h"

namespace glacius {
namespace {

using host::asSeenPicture;
using host::Look;
using platform::RgbImage;

// Every pixel different from its neighbours, in the four colours.
RgbImage checkered(int width) {
    const std::uint32_t colours[] = {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF};
    RgbImage image{width, 200, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 200)};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<std::size_t>(y * width + x)] = colours[(x + 2 * y + x * y / 7) % 4];
    return image;
}

TEST(AsSeenPicture, SharpLooksAreBlocksOfThePicturesOwnPixels) {
    for (const Look look : {Look::Sharp, Look::PixelPerfect}) {
        const RgbImage raw = checkered(320);
        const RgbImage seen = asSeenPicture(raw, look);
        ASSERT_EQ(seen.width, 1600);
        ASSERT_EQ(seen.height, 1200);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600; ++x) {
                ASSERT_EQ(seen.at(x, y), raw.at(x / 5, y / 6)) << x << "," << y;
                colours.insert(seen.at(x, y));
            }
        EXPECT_EQ(colours.size(), 4U);
    }
    // An 80-column text screen fills the same frame, 2.5 pixels across a
    // pixel (in turn 3 and 2), 6 down, in its own colours.
    const RgbImage text = checkered(640);
    const RgbImage seen = asSeenPicture(text, Look::Sharp);
    ASSERT_EQ(seen.width, 1600);
    for (int x = 0; x < 1600; ++x) ASSERT_EQ(seen.at(x, 7), text.at(x * 2 / 5, 1)) << x;
}

TEST(AsSeenPicture, TheCrtLookIsTheWindowsDrawingAt1600x1200) {
    const RgbImage raw = checkered(320);
    const RgbImage seen = asSeenPicture(raw, Look::Crt);
    ASSERT_EQ(seen.width, 1600);
    ASSERT_EQ(seen.height, 1200);
    host::CrtScaler window;
    EXPECT_TRUE(seen.pixels == window.scale(raw, 1600, 1200));
}

TEST(AsSeenPicture, ARawPicturesPixelsHaveTheMonitorsShape) {
    struct Case {
        int width;
        int height;
        formats::PixelAspect aspect;
    };
    const Case cases[] = {{320, 200, {5, 6}}, {640, 200, {5, 12}}, {320, 240, {1, 1}}};
    for (const Case& c : cases)
        EXPECT_EQ(host::monitorPixelAspect(RgbImage{c.width, c.height, {}}), c.aspect) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace glacius
