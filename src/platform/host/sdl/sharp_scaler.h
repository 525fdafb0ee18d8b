// Enlarges the display's picture to its frame in the window, sharply: as if
// each pixel were first made a block of whole window pixels (nearest
// neighbour, blockWidth x blockHeight) and that picture then resized once,
// linearly, to the exact frame. Only where two pixels meet can a window pixel
// be a mixture of the two; every other window pixel is a pure colour, and
// every pixel is as wide as the next, give or take that one band.
//
// Done on the CPU so that it looks the same on every renderer and costs a
// software renderer little: most window rows are copies of the row above.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/host/sdl/picture_layout.h"

namespace glacius::platform::sdl {

class SharpScaler {
public:
    // Scales `picture` to layout.frame's size; the result is
    // frame.width x frame.height pixels, row by row, as 0xRRGGBB.
    const std::vector<std::uint32_t>& scale(const RgbImage& picture, const PictureLayout& layout);

private:
    // Along one axis: for each window pixel the two picture pixels it is
    // made of and the weight of the second, 0..256.
    struct Tap {
        int first = 0;
        int second = 0;
        std::uint32_t weight = 0;
    };
    static void makeTaps(std::vector<Tap>& taps, int pictureSize, int block, int frameSize);

    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    PictureLayout layout_;
    std::vector<Tap> across_;
    std::vector<Tap> down_;
    std::vector<std::uint32_t> rows_;  // every picture row, scaled across
    std::vector<std::uint32_t> out_;
};

}  // namespace glacius::platform::sdl
