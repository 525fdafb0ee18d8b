// Which screen each screenshot shows, by the marks of screen_marks.h: for
// the scripts that bench a screen reached by a clock and keys.
//
// Usage: screen_shows FILE...   prints "FILE: SCREEN" for each, SCREEN being
// "unknown" when no mark fits (or the names of all that fit). A FILE is a
// PNG screenshot or a binary PPM (P6, as the page's bench writes the page's
// screen). Status 0, or 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/png_reader.h"
#include "screen_marks.h"

namespace {

using glacius::platform::RgbImage;

// A binary PPM of 8-bit samples: "P6", width, height, 255, one blank, then
// three bytes a pixel.
RgbImage readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, most = 0;
    in >> magic >> width >> height >> most;
    in.get();
    if (!in || magic != "P6" || most != 255 || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw std::runtime_error(path + ": not a binary PPM of 8-bit samples");
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        char rgb[3];
        if (!in.read(rgb, 3)) throw std::runtime_error(path + ": ends early");
        image.pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[0])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[1])) << 8 |
                               static_cast<unsigned char>(rgb[2]));
    }
    return image;
}

RgbImage readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char first[2] = {};
    in.read(first, 2);
    if (first[0] == 'P' && first[1] == '6') return readPpm(path);
    return glacius::formats::readPng(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen_shows FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            const std::vector<std::string> screens = glacius::bench::screensShown(readPicture(argv[i]));
            std::string names;
            for (const std::string& name : screens) names += (names.empty() ? "" : " ") + name;
            std::printf("%s: %s\n", argv[i], names.empty() ? "unknown" : names.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "screen_shows: %s\n", e.what());
            status = 2;
        }
    }
    return status;
}
