// The shape of a picture's pixels: `width` to `height`. A 320x200 picture on
// a 4:3 monitor has pixels 5 wide to 6 tall. In a PNG file it is the pHYs
// chunk, with the unit unknown, which counts pixels per unit instead: as
// many pixels across as a pixel is tall, as many down as it is wide (6
// across, 5 down), so that a viewer that reads it shows the pixels as tall
// as they were.
#pragma once

#include <cstdint>

namespace glacius::formats {

struct PixelAspect {
    std::uint32_t width = 1;
    std::uint32_t height = 1;

    friend bool operator==(const PixelAspect&, const PixelAspect&) = default;
};

}  // namespace glacius::formats
