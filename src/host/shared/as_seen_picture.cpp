/*
 * Renders a picture at a fixed size, row by row, either through the CRT scaler or by nearest
 * neighbour, and works out the shape of its pixels on a 4:3 screen. Rows can be drawn singly or
 * gathered into a whole picture.
 */
#include "host/shared/as_seen_picture.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace glacius::host {

AsSeenRows::AsSeenRows(const RgbImage& picture, Look look) : picture_(picture), crt_(look == Look::Crt) {
    if (crt_) scaler_.prepareRows(picture, kAsSeenWidth, kAsSeenHeight);
}

void AsSeenRows::row(int y, std::uint32_t* row) {
    if (crt_) {
        scaler_.drawRow(y, row);
        return;
    }
    // Nearest neighbour: each pixel a block of its own colour.
    const std::uint32_t* in = picture_.pixels.data() + static_cast<std::size_t>(y * picture_.height / kAsSeenHeight) *
                                                           static_cast<std::size_t>(picture_.width);
    for (int x = 0; x < kAsSeenWidth; ++x) row[x] = in[x * picture_.width / kAsSeenWidth];
}

RgbImage asSeenPicture(const RgbImage& picture, Look look) {
    RgbImage out;
    // An empty picture gives an empty result before any row is read.
    if (picture.width <= 0 || picture.height <= 0) return out;
    out.width = kAsSeenWidth;
    out.height = kAsSeenHeight;
    out.pixels.resize(static_cast<std::size_t>(kAsSeenWidth) * kAsSeenHeight);
    AsSeenRows rows(picture, look);
    for (int y = 0; y < kAsSeenHeight; ++y) rows.row(y, out.pixels.data() + static_cast<std::size_t>(y) * kAsSeenWidth);
    return out;
}

formats::PixelAspect monitorPixelAspect(const RgbImage& picture) {
    // A pixel is (4 / width) of the tube across and (3 / height) down.
    const auto width = static_cast<std::uint32_t>(std::max(1, 4 * picture.height));
    const auto height = static_cast<std::uint32_t>(std::max(1, 3 * picture.width));
    // 320x200 gives 800 and 960, reduced by 160 to 5:6; 640x200 gives 5:12.
    const std::uint32_t common = std::gcd(width, height);
    return {width / common, height / common};
}

}  // namespace glacius::host
