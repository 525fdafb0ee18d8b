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

#include "host/shared/picture_layout.h"
#include "host/shared/row_band.h"
#include "platform/display.h"

namespace glacius::host::sdl {

using namespace platform;
using host::RowBand;

class SharpScaler {
public:
    // Scales `picture` to layout.frame's size; the result is
    // frame.width x frame.height pixels, row by row, as 0xRRGGBB.
    const std::vector<std::uint32_t>& scale(const RgbImage& picture, const PictureLayout& layout);

    // After a scale() of a picture of the same size and layout: scales again
    // only the picture rows in `changed` and the frame rows made from them,
    // and returns those frame rows. The result is what scale() would give.
    RowBand rescale(const RgbImage& picture, RowBand changed);

    // The same, into `target` instead (a window's own pixels, say, so that no
    // copy of the frame is kept): frame row y starts at target + y * stride.
    // The next rescaleInto() must be given the same target.
    void scaleInto(const RgbImage& picture, const PictureLayout& layout, std::uint32_t* target, std::size_t stride);
    RowBand rescaleInto(const RgbImage& picture, RowBand changed, std::uint32_t* target, std::size_t stride);

    // The scaled frame, as the last scale() or rescale() left it.
    const std::vector<std::uint32_t>& frame() const { return out_; }

    // True when the last scale() was of a picture of this size in this layout.
    bool matches(const RgbImage& picture, const PictureLayout& layout) const {
        return picture.width == pictureWidth_ && picture.height == pictureHeight_ && layout == layout_ && scaled_;
    }

private:
    void prepare(const RgbImage& picture, const PictureLayout& layout);
    void scaleAcross(const RgbImage& picture, int first, int end);
    void scaleDown(int first, int end, std::uint32_t* target, std::size_t stride);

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
    std::vector<std::uint32_t> out_;   // the frame, for scale() and rescale() only
    bool scaled_ = false;
};

}  // namespace glacius::host::sdl
