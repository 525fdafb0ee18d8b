#include "host/shared/as_seen_picture.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "host/shared/crt_scaler.h"

namespace glacius::host {

RgbImage asSeenPicture(const RgbImage& picture, Look look) {
    RgbImage out;
    if (picture.width <= 0 || picture.height <= 0) return out;
    out.width = kAsSeenWidth;
    out.height = kAsSeenHeight;
    if (look == Look::Crt) {
        CrtScaler crt;
        out.pixels = crt.scale(picture, kAsSeenWidth, kAsSeenHeight);
        return out;
    }
    out.pixels.resize(static_cast<std::size_t>(kAsSeenWidth) * kAsSeenHeight);
    for (int y = 0; y < kAsSeenHeight; ++y) {
        const std::uint32_t* in =
            picture.pixels.data() + static_cast<std::size_t>(y * picture.height / kAsSeenHeight) * picture.width;
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y) * kAsSeenWidth;
        for (int x = 0; x < kAsSeenWidth; ++x) row[x] = in[x * picture.width / kAsSeenWidth];
    }
    return out;
}

formats::PixelAspect monitorPixelAspect(const RgbImage& picture) {
    // A pixel is (4 / width) of the tube across and (3 / height) down.
    const auto width = static_cast<std::uint32_t>(std::max(1, 4 * picture.height));
    const auto height = static_cast<std::uint32_t>(std::max(1, 3 * picture.width));
    const std::uint32_t common = std::gcd(width, height);
    return {width / common, height / common};
}

}  // namespace glacius::host
