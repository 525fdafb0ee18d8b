// Writes what the display shows as a PNG file: one pixel per pixel, the exact
// palette colours, no scaling; with the pixels' shape in a pHYs chunk when
// it is given (pixel_aspect.h), and without one otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "formats/pixel_aspect.h"
#include "platform/display.h"

namespace glacius::formats {

using namespace platform;

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the file aside (files.h): a link stays a link, a name that is no
// regular file is refused, and a file that cannot be completed leaves the
// old one as it was. Throws PngError, naming the file and the system's
// reason, when it cannot be written. Returns what a save that took place
// has to say besides (AsideFile::commit: the file may not be safe on disk
// yet).
std::optional<std::string> writePng(const std::filesystem::path& path, const RgbImage& image,
                                    std::optional<PixelAspect> aspect = std::nullopt);

// Row y of a picture, `width` pixels as 0xRRGGBB, into `row`.
using PngRows = std::function<void(int y, std::uint32_t* row)>;

// The same for a picture made a row at a time (never held whole).
std::optional<std::string> writePngRows(const std::filesystem::path& path, int width, int height, const PngRows& rows,
                                        std::optional<PixelAspect> aspect = std::nullopt);

// The same, for a caller that reports rather than stops: why the file could
// not be written, or nothing when it was (what the save had to say besides
// is the caller's to tell, through writePng).
std::string writePngOrSayWhy(const std::filesystem::path& path, const RgbImage& image);

}  // namespace glacius::formats
