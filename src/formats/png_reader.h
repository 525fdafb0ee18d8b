// Reads a PNG file back into an image: what a screenshot shows, for the
// tools and tests that look at screenshots after the run that took them.
#pragma once

#include <filesystem>

#include "formats/png_writer.h"
#include "platform/display.h"

namespace glacius::formats {

using namespace platform;

// Any PNG, as 8-bit RGB, each pixel 0xRRGGBB. Throws PngError naming the file
// when it cannot be read or is no PNG.
RgbImage readPng(const std::filesystem::path& path);

}  // namespace glacius::formats
