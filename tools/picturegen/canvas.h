// The drawing board of the picture generator: a graphics screen of the
// modelled display (so pictures come out in exactly the layout the game
// loads), with the tools our art is drawn with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "shell/sprite_table.h"

namespace glacius::art {

// Colours of the game palette.
inline constexpr int kBlack = 0;
inline constexpr int kCyan = 1;
inline constexpr int kRed = 2;
inline constexpr int kWhite = 3;

// A small image in pixel art: one character per pixel,
//   '.' black, 'c' light cyan, 'r' light red, 'w' white, ' ' transparent
// (transparent pixels leave what is below).
struct PixelArt {
    static constexpr int kTransparent = -1;
    int width = 0;
    int height = 0;
    std::vector<int> pixels;  // row by row; kTransparent or a colour 0..3

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Throws std::runtime_error on ragged rows or unknown characters.
PixelArt parseArt(const std::vector<std::string_view>& rows);
PixelArt parseArt(std::initializer_list<std::string_view> rows);

// An art file: named pixel-art images, each introduced by a line
//   = name
// and followed by its rows; '#' lines are comments; blank lines end an image.
std::map<std::string, PixelArt> loadArtFile(const std::filesystem::path& path);

// A one-bit image, rows of pixels that are set or not.
using Mask = std::vector<std::vector<bool>>;

// Doubles a mask with edge smoothing: each pixel becomes 2x2 and the inner
// corners of diagonals are filled, so a slanted stroke stays a clean
// stair-step instead of a staircase of blocks. Big drawn letters use it.
Mask smoothDouble(const Mask& in);

class Canvas {
public:
    Canvas();

    platform::Display& display() { return display_; }
    const platform::Display& display() const { return display_; }

    void pixel(int x, int y, int colour) { display_.setPixel(x, y, colour); }
    int pixelAt(int x, int y) const { return display_.pixel(x, y); }
    void box(int x1, int y1, int x2, int y2, int colour) { display_.fillBox(x1, y1, x2, y2, colour); }
    void frame(int x1, int y1, int x2, int y2, int colour);  // a one-pixel outline
    void line(int x1, int y1, int x2, int y2, int colour);   // Bresenham, both ends included
    // Ordered 4x4 Bayer dither: `level` 0..16 of 16 pixels take `over`, the rest `under`.
    void dither(int x1, int y1, int x2, int y2, int under, int over, int level);
    void ellipse(int cx, int cy, int rx, int ry, int colour, bool filled);
    void art(int x, int y, const PixelArt& image);
    // Text in our 8x8 font with its top-left at any pixel; `background` < 0
    // leaves the cell's unlit pixels alone.
    void text(int x, int y, std::string_view text, int colour, int background = -1);
    // Puts `image` at the sprite's rectangle; throws when the sizes differ.
    void placeSprite(SpriteName name, const PixelArt& image);

    // The picture file: magic 0xFD, segment B800, offset 0, length 16384, the
    // whole of video memory, and the end mark 0x1A.
    std::vector<std::uint8_t> pictureFile() const;

private:
    platform::Display display_;
};

}  // namespace glacius::art
