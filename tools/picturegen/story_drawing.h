// Drawing tools shared by the story pictures, the credits picture and the
// intro figure: the bold banner letters, a night sky, the prompt plaque, and
// a clear error for a missing pixel-art image.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "canvas.h"
#include "pictures.h"

namespace glacius::art::story {

using ArtImages = std::map<std::string, PixelArt>;

// Where the frames of the surprise story's find are drawn on its picture, and
// the first frame row that shows the cave's snow lip instead of the find.
inline constexpr int kFindX = 193, kFindY = 134, kFindLipRow = 11;

// The surprise picture's scenery without its find, at screen coordinates:
// the move sheet cuts the find's frames from it, so they fit the picture.
void drawSurpriseScenery(Canvas& canvas, const ArtContext& context);

// `image` left to right mirrored.
inline PixelArt mirrored(const PixelArt& image) {
    PixelArt out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.pixels[static_cast<std::size_t>(y * image.width + x)] = image.at(image.width - 1 - x, y);
    return out;
}

inline const PixelArt& need(const ArtImages& images, const std::string& name, std::string_view file) {
    const auto found = images.find(name);
    if (found == images.end()) throw std::runtime_error(std::string(file) + ": no image named " + name);
    return found->second;
}

// How the bold letters are coloured: the body, its top `highlightRows` rows
// and its bottom `lowRows` rows, a drop shadow one pixel down and right, and
// a one-pixel outline around letter and shadow. A colour < 0 is not drawn.
struct LetterStyle {
    int body = kRed;
    int highlight = kWhite;
    int highlightRows = 3;
    int low = kRed;
    int lowRows = 0;
    int shadow = kCyan;
    int outline = kBlack;
    int scale = 1;       // each mask pixel becomes scale x scale pixels
    int gap = 2;         // pixels between letters, before scaling
    int spaceWidth = 6;  // width of a blank, before scaling
};

inline const PixelArt* letterMask(const ArtImages& letters, char c) {
    const auto found = letters.find(std::string(1, c));
    return found == letters.end() ? nullptr : &found->second;
}

// Width of `text` in pixels when drawn with `style`.
inline int boldTextWidth(const ArtImages& letters, std::string_view text, const LetterStyle& style) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const PixelArt* mask = letterMask(letters, text[i]);
        width += mask != nullptr ? mask->width : style.spaceWidth;
        if (i + 1 < text.size()) width += style.gap;
    }
    return width * style.scale;
}

// Draws `text` in the bold letters with its top-left ink pixel at (x, y).
// Unknown characters other than a blank are an error, so a banner never
// silently loses a letter.
inline void drawBoldText(Canvas& canvas, const ArtImages& letters, int x, int y, std::string_view text,
                         const LetterStyle& style) {
    // Paint ink into a small mask first, so that shadow and outline can look
    // at the neighbours of every pixel across letter boundaries.
    const int width = boldTextWidth(letters, text, style) + 4;
    const int height = 14 * style.scale + 4;
    std::vector<int> ink(static_cast<std::size_t>(width * height), 0);  // 0 none, else the row inside the letter + 1
    int at = 1;
    for (const char c : text) {
        const PixelArt* mask = letterMask(letters, c);
        if (mask == nullptr) {
            if (c != ' ') throw std::runtime_error(std::string("no bold letter for '") + c + "'");
            at += (style.spaceWidth + style.gap) * style.scale;
            continue;
        }
        for (int my = 0; my < mask->height; ++my)
            for (int mx = 0; mx < mask->width; ++mx) {
                const int p = mask->at(mx, my);
                if (p == PixelArt::kTransparent || p == kBlack) continue;
                for (int sy = 0; sy < style.scale; ++sy)
                    for (int sx = 0; sx < style.scale; ++sx)
                        ink[static_cast<std::size_t>((1 + my * style.scale + sy) * width + at + mx * style.scale +
                                                     sx)] = my + 1;
            }
        at += (mask->width + style.gap) * style.scale;
    }
    const auto inkAt = [&](int ix, int iy) {
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) return 0;
        return ink[static_cast<std::size_t>(iy * width + ix)];
    };
    const auto shadowAt = [&](int ix, int iy) { return inkAt(ix, iy) == 0 && inkAt(ix - 1, iy - 1) != 0; };
    for (int iy = 0; iy < height; ++iy)
        for (int ix = 0; ix < width; ++ix) {
            const int px = x - 1 + ix, py = y - 1 + iy;
            if (const int row = inkAt(ix, iy); row != 0) {
                int colour = style.body;
                if (row <= style.highlightRows) colour = style.highlight;
                if (row > 14 - style.lowRows) colour = style.low;
                canvas.pixel(px, py, colour);
            } else if (shadowAt(ix, iy)) {
                if (style.shadow >= 0) canvas.pixel(px, py, style.shadow);
            } else if (style.outline >= 0) {
                bool next = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (inkAt(ix + dx, iy + dy) != 0 || shadowAt(ix + dx, iy + dy)) next = true;
                if (next) canvas.pixel(px, py, style.outline);
            }
        }
}

// A night sky: black with a scatter of white and cyan stars laid out by a
// fixed rule (the same picture every build), brighter ones as small crosses.
inline void drawStars(Canvas& canvas, int x1, int y1, int x2, int y2, int seed) {
    unsigned state = 0x9E3779B9u ^ static_cast<unsigned>(seed);
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const int count = (x2 - x1 + 1) * (y2 - y1 + 1) / 90;
    for (int i = 0; i < count; ++i) {
        const int x = x1 + static_cast<int>(next() % static_cast<unsigned>(x2 - x1 + 1));
        const int y = y1 + static_cast<int>(next() % static_cast<unsigned>(y2 - y1 + 1));
        const unsigned kind = next() % 12;
        if (kind == 0 && x > x1 && x < x2 && y > y1 && y < y2) {
            canvas.pixel(x, y, kWhite);
            canvas.pixel(x - 1, y, kCyan);
            canvas.pixel(x + 1, y, kCyan);
            canvas.pixel(x, y - 1, kCyan);
            canvas.pixel(x, y + 1, kCyan);
        } else {
            canvas.pixel(x, y, kind < 7 ? kWhite : kCyan);
        }
    }
}

// The sunk plaque where " PRESS RETURN " is printed at text row 23, column
// 14: the print blacks out its cells (x 104-215, y 176-183), so the picture
// gives them a bevelled frame and the black bar reads as a sign.
inline void drawPromptPlaque(Canvas& canvas) {
    canvas.box(100, 172, 219, 187, kBlack);
    canvas.frame(100, 172, 219, 187, kCyan);
    canvas.frame(102, 174, 217, 185, kRed);
    for (const int x : {100, 219})
        for (const int y : {172, 187}) canvas.pixel(x, y, kBlack);  // rounded corners
}

}  // namespace glacius::art::story
