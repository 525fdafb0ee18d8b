/*
 * Enlarges a picture in two passes: each picture row is stretched across into rows_, then each
 * frame row is copied from one of those rows or mixed from two. Both passes follow taps that are
 * worked out ahead and rebuilt only when the picture's size or the layout changes. Because rows_
 * outlives the call, a later rescale can redo just the changed picture rows and the frame rows
 * made from them. That needs a full scale first, into the same target.
 */
#include "host/sdl/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glacius::host::sdl {

namespace {

// a mixed with b, b weighing `weight` / 256; all three channels at once.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    // Red and blue share one multiplication: the weights add up to 256, so blue reaches at most
    // 0xFF00 and never spills into red at bit 16, while red still fits in 32 bits.
    const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

}  // namespace

void SharpScaler::makeTaps(std::vector<Tap>& taps, int pictureSize, int block, int frameSize) {
    taps.assign(static_cast<std::size_t>(frameSize), Tap{});
    const int enlarged = pictureSize * block;
    // For 200 rows in blocks of 2 and a frame of 500, the step is 400 / 500 = 0.8. Frame row 1
    // lies at 0.7, between two rows of block 0, and stays pure; frame row 2 lies at 1.5, between
    // blocks 0 and 1, and gets weight 128.
    const double step = static_cast<double>(enlarged) / frameSize;
    for (int i = 0; i < frameSize; ++i) {
        // The centre of window pixel i, in pixels of the enlarged picture.
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(enlarged - 1));
        const int below = static_cast<int>(std::floor(at));
        const int above = std::min(below + 1, enlarged - 1);
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = below / block;
        tap.second = above / block;
        // Inside one block both taps are the same pixel: a pure colour.
        tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint32_t>(std::lround((at - below) * 256));
        // Rounding can reach 256, which is the second pixel alone; made the first with weight 0,
        // it takes the plain copy instead of a mix.
        if (tap.weight == 256) {
            tap.first = tap.second;
            tap.weight = 0;
        }
    }
}

void SharpScaler::prepare(const RgbImage& picture, const PictureLayout& layout) {
    const int frameWidth = std::max(1, layout.frame.width);
    const int frameHeight = std::max(1, layout.frame.height);
    // Taps depend on sizes alone, so new pixels in the same layout reuse them.
    if (picture.width != pictureWidth_ || picture.height != pictureHeight_ || !(layout == layout_)) {
        pictureWidth_ = picture.width;
        pictureHeight_ = picture.height;
        layout_ = layout;
        makeTaps(across_, picture.width, layout.blockWidth, frameWidth);
        makeTaps(down_, picture.height, layout.blockHeight, frameHeight);
        rows_.resize(static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(picture.height));
    }
}

const std::vector<std::uint32_t>& SharpScaler::scale(const RgbImage& picture, const PictureLayout& layout) {
    const auto width = static_cast<std::size_t>(std::max(1, layout.frame.width));
    out_.resize(width * static_cast<std::size_t>(std::max(1, layout.frame.height)));
    scaleInto(picture, layout, out_.data(), width);
    return out_;
}

void SharpScaler::scaleInto(const RgbImage& picture, const PictureLayout& layout, std::uint32_t* target,
                            std::size_t stride) {
    // Must come first: both passes read layout_ and the taps it sets.
    prepare(picture, layout);
    scaleAcross(picture, 0, picture.height);
    scaleDown(0, std::max(1, layout.frame.height), target, stride);
    scaled_ = true;
}

void SharpScaler::scaleAcross(const RgbImage& picture, int first, int end) {
    const auto width = static_cast<std::size_t>(std::max(1, layout_.frame.width));
    for (int y = first; y < end; ++y) {
        const std::uint32_t* in =
            picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        std::uint32_t* row = rows_.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const Tap& tap = across_[x];
            const std::uint32_t a = in[tap.first];
            row[x] = tap.weight == 0 ? a : mix(a, in[tap.second], tap.weight);
        }
    }
}

void SharpScaler::scaleDown(int first, int end, std::uint32_t* target, std::size_t stride) {
    const auto width = static_cast<std::size_t>(std::max(1, layout_.frame.width));
    for (auto y = static_cast<std::size_t>(first); y < static_cast<std::size_t>(end); ++y) {
        const Tap& tap = down_[y];
        const std::uint32_t* top = rows_.data() + static_cast<std::size_t>(tap.first) * width;
        // The stride counts pixels, not bytes, and y counts from the top of the frame, so `target`
        // is the frame's start even when only a band is drawn.
        std::uint32_t* out = target + y * stride;
        if (tap.weight == 0) {
            std::memcpy(out, top, width * sizeof(std::uint32_t));
        } else {
            const std::uint32_t* second = rows_.data() + static_cast<std::size_t>(tap.second) * width;
            for (std::size_t x = 0; x < width; ++x) out[x] = mix(top[x], second[x], tap.weight);
        }
    }
}

// Writes into out_, which only scale() sizes; a scaleInto() beforehand is not enough.
RowBand SharpScaler::rescale(const RgbImage& picture, RowBand changed) {
    return rescaleInto(picture, changed, out_.data(), static_cast<std::size_t>(std::max(1, layout_.frame.width)));
}

RowBand SharpScaler::rescaleInto(const RgbImage& picture, RowBand changed, std::uint32_t* target, std::size_t stride) {
    changed.first = std::max(changed.first, 0);
    changed.end = std::min(changed.end, pictureHeight_);
    if (changed.first >= changed.end) return {};
    scaleAcross(picture, changed.first, changed.end);
    // The taps go down the picture in order: the frame rows made from the
    // changed rows lie together.
    const auto touches = [&](const Tap& tap) {
        // The second row counts only if it has weight. With the 0.8 step above, picture row 1
        // touches frame rows 2 to 5, giving {2, 6}.
        return (tap.first >= changed.first && tap.first < changed.end) ||
               (tap.weight != 0 && tap.second >= changed.first && tap.second < changed.end);
    };
    // If no frame row uses the changed rows, both ends stop at down_.size() and the band is empty.
    int first = 0;
    while (first < static_cast<int>(down_.size()) && !touches(down_[static_cast<std::size_t>(first)])) ++first;
    int end = first;
    while (end < static_cast<int>(down_.size()) && touches(down_[static_cast<std::size_t>(end)])) ++end;
    scaleDown(first, end, target, stride);
    return {first, end};
}

}  // namespace glacius::host::sdl
