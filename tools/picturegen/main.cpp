// picturegen: draws the game's six picture files from our own art.
//
//   picturegen --art DIR --out DIR [--preview DIR]
//   picturegen --art DIR --icons DIR --window-icon FILE
//   picturegen --art DIR --windows-icon FILE
//
// --preview also writes every picture and a contact sheet of all sprites as
// PNG files at 4x, in the game palette, for review. --icons writes the
// program's icon in the sizes of the desktop's icon theme; --windows-icon
// the same sizes as one icon file for the Windows program.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "canvas.h"
#include "formats/png_writer.h"
#include "icons.h"
#include "pictures.h"

namespace {

using namespace glacius;
using namespace glacius::art;

struct Recipe {
    const char* file;
    SpriteSheet sheet;
    void (*draw)(Canvas&, const ArtContext&);
};

const Recipe kRecipes[] = {
    {"pingmove.pix", SpriteSheet::Move, drawMoveSheet},
    {"pingwale.pix", SpriteSheet::Whale, drawWhaleSheet},
    {"pingsurp.pix", SpriteSheet::Surprise, drawSurpriseSheet},
    {"pingfrom.pix", SpriteSheet::Credits, drawCreditsPicture},
    {"pingtitl.pix", SpriteSheet::Tiles, drawTitlePicture},  // no sprites
    {"pingplay.pix", SpriteSheet::Play, drawPlayPicture},
};

platform::RgbImage scaled(const platform::RgbImage& image, int factor) {
    platform::RgbImage out;
    out.width = image.width * factor;
    out.height = image.height * factor;
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = image.at(x / factor, y / factor);
    return out;
}

// All sprites, cut from the pictures as the game cuts them, on a grey board
// with their names.
platform::RgbImage contactSheet(const std::vector<Canvas>& canvases) {
    constexpr int kWidth = 960;
    constexpr std::uint32_t kBoard = 0x404040;
    struct Placed {
        const SpriteRectangle* r;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = 4, y = 4, rowHeight = 0;
    for (const SpriteRectangle& r : kSpriteTable) {
        const int w = std::max(r.width(), static_cast<int>(r.text.size()) * 8) + 8;
        const int h = r.height() + 14;
        if (x + w > kWidth) {
            x = 4;
            y += rowHeight;
            rowHeight = 0;
        }
        placed.push_back({&r, x, y});
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    platform::RgbImage sheet;
    sheet.width = kWidth;
    sheet.height = y + rowHeight + 4;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width * sheet.height), kBoard);
    const auto put = [&](int px, int py, std::uint32_t rgb) {
        if (px >= 0 && py >= 0 && px < sheet.width && py < sheet.height)
            sheet.pixels[static_cast<std::size_t>(py * sheet.width + px)] = rgb;
    };
    for (const Placed& p : placed) {
        Canvas label;
        label.text(0, 0, p.r->text, kWhite, kBlack);
        for (int ly = 0; ly < 8; ++ly)
            for (int lx = 0; lx < static_cast<int>(p.r->text.size()) * 8; ++lx)
                put(p.x + lx, p.y + ly, label.pixelAt(lx, ly) == kWhite ? 0xC0C0C0 : kBoard);
        const Canvas* source = nullptr;
        Canvas tiles;
        if (p.r->sheet == SpriteSheet::Tiles) {
            const int colour = p.r->name == SpriteName::tileCyan    ? kCyan
                               : p.r->name == SpriteName::tileWhite ? kWhite
                                                                    : kBlack;
            tiles.box(p.r->x1, p.r->y1, p.r->x2, p.r->y2, colour);
            source = &tiles;
        } else {
            for (std::size_t i = 0; i < std::size(kRecipes); ++i)
                if (kRecipes[i].sheet == p.r->sheet) source = &canvases[i];
        }
        for (int sy = 0; sy < p.r->height(); ++sy)
            for (int sx = 0; sx < p.r->width(); ++sx)
                put(p.x + sx, p.y + 11 + sy,
                    platform::kGamePalette[static_cast<std::size_t>(source->pixelAt(p.r->x1 + sx, p.r->y1 + sy))]);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path artDir, outDir, previewDir, iconDir, windowIcon, webIconDir, windowsIcon;
    const char* const usage =
        "usage: picturegen --art DIR (--out DIR [--preview DIR] | --icons DIR --window-icon FILE | --web-icons DIR |\n"
        "                   --windows-icon FILE)\n";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--art")
            artDir = argv[++i];
        else if (i + 1 < argc && a == "--out")
            outDir = argv[++i];
        else if (i + 1 < argc && a == "--preview")
            previewDir = argv[++i];
        else if (i + 1 < argc && a == "--icons")
            iconDir = argv[++i];
        else if (i + 1 < argc && a == "--window-icon")
            windowIcon = argv[++i];
        else if (i + 1 < argc && a == "--web-icons")
            webIconDir = argv[++i];
        else if (i + 1 < argc && a == "--windows-icon")
            windowsIcon = argv[++i];
        else {
            std::cerr << usage;
            return 2;
        }
    }
    const int outputs =
        int{!outDir.empty()} + int{!iconDir.empty()} + int{!webIconDir.empty()} + int{!windowsIcon.empty()};
    if (artDir.empty() || outputs != 1 || (!previewDir.empty() && outDir.empty()) ||
        iconDir.empty() != windowIcon.empty()) {
        std::cerr << usage;
        return 2;
    }
    try {
        if (!iconDir.empty()) {
            writeIcons(artDir, iconDir, windowIcon);
            return 0;
        }
        if (!webIconDir.empty()) {
            writeWebIcons(artDir, webIconDir);
            return 0;
        }
        if (!windowsIcon.empty()) {
            writeWindowsIcon(artDir, windowsIcon);
            return 0;
        }
        std::vector<Canvas> canvases(std::size(kRecipes));
        for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
            // The move sheet comes first; the others may copy its sprites.
            kRecipes[i].draw(canvases[i], ArtContext{artDir, &canvases[0]});
            const std::vector<std::uint8_t> bytes = canvases[i].pictureFile();
            const std::filesystem::path target = outDir / kRecipes[i].file;
            std::ofstream out(target, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + target.string());
        }
        if (!previewDir.empty()) {
            std::filesystem::create_directories(previewDir);
            for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
                std::string name = kRecipes[i].file;
                name.replace(name.find(".pix"), 4, ".png");
                formats::writePng(previewDir / name, scaled(canvases[i].display().render(0), 4));
            }
            formats::writePng(previewDir / "sprites.png", scaled(contactSheet(canvases), 2));
        }
    } catch (const std::exception& e) {
        std::cerr << "picturegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
