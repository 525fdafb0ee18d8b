// The marks by which the benches tell the screens apart (screen_marks.h).
#include "screen_marks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/font.h"
#include "shell/data_tables.h"
#include "shell/picture_file.h"
#include "shell/sprite_table.h"

namespace glacius::bench {

namespace {

using platform::RgbImage;

constexpr int kWidth = 320, kHeight = 200;

// A picture of the four-colour screen, one palette index a pixel.
struct Indexed {
    int width = 0, height = 0;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A picture file as the screen shows it: video memory in two banks, even
// rows first, four pixels a byte, the leftmost in the top bits.
Indexed readPicture(const std::string& name) {
    const std::string path = std::string(GLACIUS_PICTURE_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) throw std::runtime_error("cannot read " + path);
    const std::span<const std::uint8_t> image = pictureImage(file, name);
    Indexed p{kWidth, kHeight, std::vector<int>(kWidth * kHeight, 0)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>((y & 1) * 0x2000 + (y >> 1) * 80 + x / 4);
            if (at < image.size())
                p.pixels[static_cast<std::size_t>(y * kWidth + x)] = (image[at] >> (6 - 2 * (x % 4))) & 3;
        }
    return p;
}

// A sprite as it was cut from its sheet.
Indexed sprite(SpriteName name) {
    static std::map<SpriteSheet, Indexed> sheets;
    const SpriteRectangle& r = spriteRectangle(name);
    auto sheet = sheets.find(r.sheet);
    if (sheet == sheets.end()) sheet = sheets.emplace(r.sheet, readPicture(std::string(sheetFile(r.sheet)))).first;
    Indexed s{r.width(), r.height(), {}};
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) s.pixels.push_back(sheet->second.at(x, y));
    return s;
}

// The screenshot in the game palette's indices; -1 for any other colour
// (a text screen's).
struct Shot {
    RgbImage rgb;
    Indexed indexed;
};

Shot toShot(const RgbImage& rgb) {
    Shot s{rgb, {}};
    s.indexed = {s.rgb.width, s.rgb.height, {}};
    for (const std::uint32_t c : s.rgb.pixels) {
        const auto& palette = platform::kGamePalette;
        const auto found = std::find(palette.begin(), palette.end(), c);
        s.indexed.pixels.push_back(found == palette.end() ? -1 : static_cast<int>(found - palette.begin()));
    }
    return s;
}

bool graphics(const Shot& s) { return s.rgb.width == kWidth && s.rgb.height == kHeight; }

// The share of the screen's pixels that are the picture's.
double shareOf(const Shot& s, const Indexed& picture) {
    if (!graphics(s)) return 0.0;
    long same = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) same += s.indexed.pixels[i] == picture.pixels[i] ? 1 : 0;
    return static_cast<double>(same) / static_cast<double>(picture.pixels.size());
}

// The share of the sprite's pixels that show at (x,y): drawn as a copy, or
// XORed over `under` (then only its lit pixels count; the rest show `under`).
double spriteShare(const Shot& s, SpriteName name, int x, int y, const Indexed* under = nullptr) {
    if (!graphics(s)) return 0.0;
    const Indexed sp = sprite(name);
    long same = 0, counted = 0;
    for (int j = 0; j < sp.height; ++j)
        for (int i = 0; i < sp.width; ++i) {
            if (under && sp.at(i, j) == 0) continue;
            const int want = under ? under->at(x + i, y + j) ^ sp.at(i, j) : sp.at(i, j);
            ++counted;
            same += s.indexed.at(x + i, y + j) == want ? 1 : 0;
        }
    return counted == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(counted);
}

// Whether the whole sprite shows there.
bool shows(const Shot& s, SpriteName name, int x, int y, const Indexed* under = nullptr) {
    return spriteShare(s, name, x, y, under) == 1.0;
}

// The text of an 8x8 cell: a glyph in one colour on another; a cell of one
// colour is a blank; '\0' for a cell that is no character.
char cellText(const RgbImage& rgb, int column, int row) {
    static const std::map<std::uint64_t, char> byLook = [] {
        std::map<std::uint64_t, char> m;
        for (int c = 33; c < 127; ++c) {
            std::uint64_t bits = 0;
            for (const std::uint8_t line : platform::glyph(static_cast<unsigned char>(c))) bits = bits << 8 | line;
            m.emplace(bits, static_cast<char>(c));
        }
        return m;
    }();
    const std::uint32_t first = rgb.at(column * 8, row * 8);
    std::optional<std::uint32_t> other;
    std::uint64_t bits = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t c = rgb.at(column * 8 + x, row * 8 + y);
            if (c != first) {
                if (other && *other != c) return '\0';
                other = c;
            }
            bits = bits << 1 | (c != first ? 1U : 0U);
        }
    if (!other) return ' ';
    // Either colour may be the glyph's.
    for (const std::uint64_t look : {bits, ~bits}) {
        const auto found = byLook.find(look);
        if (found != byLook.end()) return found->second;
    }
    return '\0';
}

// Row `row` (from 1) of the screen read as text, 8x8 cells.
std::string rowText(const RgbImage& rgb, int row) {
    std::string text;
    for (int column = 0; column < rgb.width / 8; ++column) text += cellText(rgb, column, row - 1);
    return text;
}

bool textAnywhere(const RgbImage& rgb, std::string_view text) {
    for (int row = 1; row <= rgb.height / 8; ++row)
        if (rowText(rgb, row).find(text) != std::string::npos) return true;
    return false;
}

bool isTitle(const Shot& s, const Indexed& title) { return shareOf(s, title) >= 0.9; }

bool isMachine(const Shot& s, const Indexed& play) { return shareOf(s, play) >= 0.8; }

}  // namespace

std::vector<std::string> screensShown(const platform::RgbImage& picture) {
    const Shot s = toShot(picture);
    static const Indexed title = readPicture("pingtitl.pix");
    static const Indexed credits = readPicture("pingfrom.pix");
    static const Indexed play = readPicture("pingplay.pix");
    std::vector<std::string> found;
    if (isTitle(s, title)) {
        if (shows(s, SpriteName::quitDialog, 132, 86, &title)) {
            found.push_back("quit-dialog");
        } else if (shows(s, SpriteName::soundIconOnTitle, 245, 11)) {
            found.push_back("title-music");
        } else if (shows(s, SpriteName::soundIconOffTitle, 245, 11)) {
            found.push_back("title-sound-off");
        }
    }
    if (shareOf(s, credits) >= 0.9) found.push_back("credits");
    if (isMachine(s, play) && spriteShare(s, SpriteName::gameOverPanel, 75, 87) >= 0.9) found.push_back("game-over");
    if (isMachine(s, play) && spriteShare(s, SpriteName::hiScorePanel, 68, 87) >= 0.9) found.push_back("name-entry");
    if (isMachine(s, play) && found.empty()) {
        if (shows(s, SpriteName::statusPanelStart, 250, 55)) found.push_back("machine-coin");
        if (shows(s, SpriteName::statusPanelLever, 250, 55)) found.push_back("first-lever");
        if (shows(s, SpriteName::statusPanelSpin, 250, 55)) found.push_back("second-lever");
        if (shows(s, SpriteName::statusPanelIdle, 238, 55)) {
            for (const int x : {47, 79, 111})
                if (shows(s, SpriteName::holdCursor, x, 143, &play)) {
                    found.push_back("hold");
                    break;
                }
        }
    }
    if (s.rgb.height == kHeight && rowText(s.rgb, 23).substr(13, 14) == " PRESS RETURN ")
        found.push_back("story-prompt");
    if (textAnywhere(s.rgb, "INTERNAL ERROR !")) found.push_back("error-screen");
    if (graphics(s) || s.rgb.width == kWidth) {
        // 40 columns: a farewell line, as it stands once slid in, on some row.
        bool farewell = false;
        for (std::size_t item = kScrollLines.firstItem; item < kScrollLines.firstItem + kScrollLines.entries; ++item) {
            std::string line(kDataList[item]);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (line.size() >= 8 && textAnywhere(s.rgb, line)) farewell = true;
        }
        if (farewell) found.push_back("closing-scroller");
    }
    if (graphics(s)) {
        // The point steps right or down before it draws, wrapping at the
        // edges: every lit pixel but the first has a lit one to its left or
        // above it, in the game's colours on black.
        const auto lit = [&](int x, int y) { return s.indexed.at((x + kWidth) % kWidth, (y + kHeight) % kHeight) > 0; };
        long count = 0;
        bool path = s.indexed.at(0, 0) == 0 && (lit(1, 0) || lit(0, 1));
        for (int y = 0; y < kHeight && path; ++y)
            for (int x = 0; x < kWidth && path; ++x) {
                if (s.indexed.at(x, y) < 0) path = false;
                if (!lit(x, y)) continue;
                ++count;
                const bool first = (x == 1 && y == 0) || (x == 0 && y == 1);
                if (!first && !lit(x - 1, y) && !lit(x, y - 1)) path = false;
            }
        if (path && count < kWidth * kHeight / 20) found.push_back("final-animation");
    }
    return found;
}

}  // namespace glacius::bench
