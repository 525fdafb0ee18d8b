// Enlarges a screenshot (one pixel per pixel, as --screenshot writes it) to
// what a window of the given size shows: the picture in its 4:3 frame,
// sharply scaled, black bars around it where the shapes differ.
//
//   enlarge_picture IN.png OUT.png WIDTHxHEIGHT
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "formats/png_reader.h"
#include "formats/png_writer.h"
#include "host/sdl/sharp_scaler.h"
#include "host/shared/picture_layout.h"

namespace {

using namespace glacius::platform;
using namespace glacius::formats;
using namespace glacius::host;

// "640x480": both from 1 to 16384.
bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= 16384;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

RgbImage asSeen(const RgbImage& picture, int width, int height) {
    const PictureLayout layout = layoutPicture(width, height, picture.width, picture.height, ScalingChoice{});
    sdl::SharpScaler scaler;
    const std::vector<std::uint32_t>& frame = scaler.scale(picture, layout);
    RgbImage window{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    for (int y = 0; y < layout.frame.height; ++y)
        std::memcpy(&window.pixels[static_cast<std::size_t>((layout.frame.y + y) * width + layout.frame.x)],
                    &frame[static_cast<std::size_t>(y * layout.frame.width)],
                    static_cast<std::size_t>(layout.frame.width) * sizeof(std::uint32_t));
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc != 4 || !parseSize(argv[3], width, height)) {
        std::fputs("usage: enlarge_picture IN.png OUT.png WIDTHxHEIGHT\n", stderr);
        return 2;
    }
    try {
        writePng(argv[2], asSeen(readPng(argv[1]), width, height));
    } catch (const PngError& e) {
        std::fprintf(stderr, "enlarge_picture: %s\n", e.what());
        return 1;
    }
    return 0;
}
