// Draws the display's picture as a colour monitor of its time showed it:
// the 200 lines of the picture are 200 sweeps of the beam with dark gaps
// between them, each sweep soft across (the beam's spot is round, not a
// square pixel), a bright colour's sweep taller than a dim one's (a stronger
// beam makes a larger spot, so bright colours bloom a little wider), and a
// faint glow around what is lit (the light scattered in the tube's glass).
//
// Computed in linear light, on the CPU, in fixed point and tables, and only
// where the picture changed (down and across): each frame row mixes the two
// sweeps nearest to it, each a picture line softened to the frame's width as
// the rows it lights are drawn, through a table of the beam's profile, and
// adds the glow, which is kept for every line at the picture's width. No
// frame-wide copy is kept beyond the frame itself. The same code draws the
// window, the page and the screenshots "as seen".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/shared/row_band.h"
#include "platform/display.h"

namespace glacius::host {

using namespace platform;

// How a frame pixel is laid out in its 32-bit word.
enum class PixelOrder {
    Rgb,   // 0x00RRGGBB (SDL's RGB888, the window's surface)
    Rgba,  // the bytes R, G, B, 255 in memory on a little-endian machine (a canvas's ImageData)
};

class CrtScaler {
public:
    explicit CrtScaler(PixelOrder order = PixelOrder::Rgb);

    // Draws `picture` into a frame of frameWidth x frameHeight pixels; frame
    // row y starts at target + y * stride.
    void scaleInto(const RgbImage& picture, int frameWidth, int frameHeight, std::uint32_t* target, std::size_t stride);
    // After a scaleInto() of a picture of the same size into the same frame:
    // draws again only what the picture rows in `changed` reach (their sweeps
    // and their glow) and returns those frame rows. The result is what
    // scaleInto() would give. The target must be the same.
    RowBand rescaleInto(const RgbImage& picture, RowBand changed, std::uint32_t* target, std::size_t stride);

    // Row by row, for a frame that is never held whole (a screenshot
    // written as it is made): prepareRows(), then drawRow() for each row y
    // into `row` (frameWidth pixels).
    void prepareRows(const RgbImage& picture, int frameWidth, int frameHeight);
    void drawRow(int y, std::uint32_t* row);

    // The same, into the scaler's own frame (frame()).
    const std::vector<std::uint32_t>& scale(const RgbImage& picture, int frameWidth, int frameHeight);
    RowBand rescale(const RgbImage& picture, RowBand changed);
    const std::vector<std::uint32_t>& frame() const { return out_; }

    // True when the last scale was of a picture of this size into a frame of this size.
    bool matches(const RgbImage& picture, int frameWidth, int frameHeight) const {
        return scaled_ && picture.width == pictureWidth_ && picture.height == pictureHeight_ &&
               frameWidth == frameWidth_ && frameHeight == frameHeight_;
    }

private:
    static constexpr int kLinearLevels = 4096;  // light, 12 bits
    static constexpr int kBeamLevels = 256;     // the beam's table is indexed by a light's code (toCode_)
    static constexpr int kDistances = 64;       // and by the row's distance from the sweep, 0..1 line
    static constexpr int kSoftTaps = 4;         // picture pixels in a frame pixel's soft sweep

    // For one frame column: the first of the picture pixels of its sweep
    // (in the padded line) and their weights, out of 4096.
    struct SoftTap {
        int first = 0;
        std::array<std::uint16_t, kSoftTaps> weight{};
    };
    // For one frame row: the sweep above it and how far each sweep is.
    struct RowTap {
        int above = 0;            // the picture line above the row's centre (-1: none)
        int nearDistance = 0;     // its distance from the row, 0..kDistances-1
        int farDistance = 0;      // the next line's
        std::uint32_t below = 0;  // the next line's share of the glow, 0..256
    };
    // For one frame column: the glow's two picture pixels and the second's share.
    struct GlowTap {
        int first = 0;
        std::uint32_t weight = 0;  // 0..256
    };

    // Columns or pixels [first, end).
    struct Span {
        int first = 0;
        int end = 0;
    };
    void prepare(const RgbImage& picture, int frameWidth, int frameHeight);
    // Picture line y in light, into padded_.
    void linearLine(const RgbImage& picture, int y);
    // Lines [first, end): their light spread across in the picture's `pixels`.
    void spreadLines(const RgbImage& picture, int first, int end, Span pixels);
    // Line y of picture_ softened across in the frame's `columns` (kept for
    // the rows that follow; forgetSwept() when the picture or the columns change).
    const std::uint8_t* sweptLine(int y, Span columns);
    void forgetSwept();
    void glowLines(int first, int end, Span pixels);
    void drawRows(int first, int end, Span columns, std::uint32_t* target, std::size_t stride);

    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool scaled_ = false;
    int glowAcross_ = 0;  // the glow's reach, in picture pixels across
    int glowDown_ = 0;    // and in lines down

    int redShift_ = 16;  // where the channels go in a pixel's word
    int blueShift_ = 0;
    std::uint32_t opaque_ = 0;  // the alpha bits, if any
    std::array<std::uint16_t, 256> toLinear_{};
    std::array<std::uint8_t, kLinearLevels> toGamma_{};
    // Light as a code of 8 bits, the square root of the light: as fine in
    // the dark as the eye is, in a byte a channel.
    std::array<std::uint8_t, kLinearLevels> toCode_{};
    std::vector<std::uint16_t> beam_;               // [distance][level]: the light of a sweep at that distance
    std::vector<std::uint16_t> glowAcrossWeights_;  // out of 4096, 2 * glowAcross_ + 1
    std::vector<std::uint16_t> glowDownWeights_;    // out of 4096, 2 * glowDown_ + 1

    std::vector<SoftTap> soft_;
    std::vector<RowTap> rows_;
    std::vector<GlowTap> glowTaps_;

    std::vector<std::uint16_t> padded_;  // one picture line in light, black beyond its ends, r g b
    // Two lines softened to the frame's width, r g b, as codes, and which.
    std::array<std::vector<std::uint8_t>, 2> swept_;
    std::array<int, 2> sweptTag_{-1, -1};
    const RgbImage* picture_ = nullptr;    // the picture being drawn
    std::vector<std::uint8_t> litAcross_;  // every line's light spread across, picture width, r g b, 8 bits
    std::vector<std::uint8_t> glow_;       // and spread down too: the glow, r g b, in halves of light
    std::vector<std::uint16_t> glowRow_;   // one frame row's glow at picture width
    std::vector<std::uint32_t> glowSum_;   // one line's glow as it is added up
    std::vector<std::uint8_t> dark_;       // a line of no light, for the rows beyond the picture
    std::vector<std::uint32_t> last_;      // the picture last drawn
    std::vector<std::uint32_t> out_;       // the frame, for scale() and rescale()
};

}  // namespace glacius::host
