#include "canvas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/font.h"

namespace glacius::art {

namespace {

int colourOf(char c) {
    switch (c) {
        case '.': return kBlack;
        case 'c': return kCyan;
        case 'r': return kRed;
        case 'w': return kWhite;
        case ' ': return PixelArt::kTransparent;
        default: throw std::runtime_error(std::string("unknown pixel-art character '") + c + "'");
    }
}

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

PixelArt parseArt(const std::vector<std::string_view>& rows) {
    PixelArt image;
    image.height = static_cast<int>(rows.size());
    image.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    for (const std::string_view row : rows) {
        if (static_cast<int>(row.size()) != image.width)
            throw std::runtime_error("pixel-art rows of different widths: \"" + std::string(row) + "\"");
        for (const char c : row) image.pixels.push_back(colourOf(c));
    }
    return image;
}

PixelArt parseArt(std::initializer_list<std::string_view> rows) {
    return parseArt(std::vector<std::string_view>(rows));
}

std::map<std::string, PixelArt> loadArtFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::map<std::string, PixelArt> images;
    std::string name;
    std::vector<std::string> rows;
    int lineNumber = 0;
    const auto finish = [&] {
        if (name.empty()) return;
        std::vector<std::string_view> views(rows.begin(), rows.end());
        try {
            images[name] = parseArt(views);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path.string() + ": image " + name + ": " + e.what());
        }
        name.clear();
        rows.clear();
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("= ", 0) == 0) {
            finish();
            name = line.substr(2);
            if (images.count(name) != 0)
                throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": " + name + " twice");
        } else if (line.rfind('#', 0) == 0) {
            continue;
        } else if (line.empty()) {
            finish();
        } else {
            if (name.empty())
                throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": rows before a name");
            rows.push_back(line);
        }
    }
    finish();
    return images;
}

Mask smoothDouble(const Mask& in) {
    const int h = static_cast<int>(in.size()), w = h == 0 ? 0 : static_cast<int>(in[0].size());
    const auto p = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && in[std::size_t(y)][std::size_t(x)];
    };
    Mask out(std::size_t(h * 2), std::vector<bool>(std::size_t(w * 2), false));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool c = p(x, y), a = p(x, y - 1), b = p(x + 1, y), l = p(x - 1, y), d = p(x, y + 1);
            bool e1 = c, e2 = c, e3 = c, e4 = c;
            if (l == a && l != d && a != b) e1 = a;
            if (a == b && a != l && b != d) e2 = b;
            if (d == l && d != b && l != a) e3 = l;
            if (b == d && b != a && d != l) e4 = d;
            out[std::size_t(2 * y)][std::size_t(2 * x)] = e1;
            out[std::size_t(2 * y)][std::size_t(2 * x + 1)] = e2;
            out[std::size_t(2 * y + 1)][std::size_t(2 * x)] = e3;
            out[std::size_t(2 * y + 1)][std::size_t(2 * x + 1)] = e4;
        }
    return out;
}

Canvas::Canvas() { display_.setGraphicsMode(false); }

void Canvas::frame(int x1, int y1, int x2, int y2, int colour) {
    box(x1, y1, x2, y1, colour);
    box(x1, y2, x2, y2, colour);
    box(x1, y1, x1, y2, colour);
    box(x2, y1, x2, y2, colour);
}

void Canvas::line(int x1, int y1, int x2, int y2, int colour) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        pixel(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void Canvas::dither(int x1, int y1, int x2, int y2, int under, int over, int level) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            pixel(x, y, kBayer[y & 3][x & 3] < level ? over : under);
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, int colour, bool filled) {
    if (rx <= 0 || ry <= 0) {
        pixel(cx, cy, colour);
        return;
    }
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            const double d = (x * x) / double(rx * rx) + (y * y) / double(ry * ry);
            const bool inside = d <= 1.0 + 0.5 / std::max(rx, ry);
            if (!inside) continue;
            if (filled) {
                pixel(cx + x, cy + y, colour);
                continue;
            }
            // On the outline when a 4-neighbour lies outside.
            const auto out = [&](int ax, int ay) {
                return (ax * ax) / double(rx * rx) + (ay * ay) / double(ry * ry) > 1.0 + 0.5 / std::max(rx, ry);
            };
            if (out(x + 1, y) || out(x - 1, y) || out(x, y + 1) || out(x, y - 1)) pixel(cx + x, cy + y, colour);
        }
    }
}

void Canvas::art(int x, int y, const PixelArt& image) {
    for (int ay = 0; ay < image.height; ++ay)
        for (int ax = 0; ax < image.width; ++ax)
            if (const int c = image.at(ax, ay); c != PixelArt::kTransparent) pixel(x + ax, y + ay, c);
}

void Canvas::text(int x, int y, std::string_view text, int colour, int background) {
    for (const char ch : text) {
        const platform::GlyphRows& rows = platform::glyph(static_cast<unsigned char>(ch));
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                const bool on = ((rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0;
                if (on)
                    pixel(x + gx, y + gy, colour);
                else if (background >= 0)
                    pixel(x + gx, y + gy, background);
            }
        }
        x += 8;
    }
}

void Canvas::placeSprite(SpriteName name, const PixelArt& image) {
    const SpriteRectangle& r = spriteRectangle(name);
    if (image.width != r.width() || image.height != r.height())
        throw std::runtime_error(std::string(r.text) + " is " + std::to_string(r.width()) + "x" +
                                 std::to_string(r.height()) + ", its art " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height));
    art(r.x1, r.y1, image);
}

std::vector<std::uint8_t> Canvas::pictureFile() const {
    constexpr std::uint8_t kHeader[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    const auto memory = display_.videoMemory();
    std::vector<std::uint8_t> file(sizeof kHeader + memory.size() + 1);
    std::copy(std::begin(kHeader), std::end(kHeader), file.begin());
    std::copy(memory.begin(), memory.end(), file.begin() + sizeof kHeader);
    file.back() = 0x1A;
    return file;
}

}  // namespace glacius::art
