/*
 * Turns the pixel art in icon.txt into icon files: PNGs in a folder tree, one icon file holding
 * several PNGs, PNGs for a web page, and a list of C++ initialisers. Each public function loads
 * the art afresh, picks an image by name, has drawIcon enlarge it into a buffer of RGBA bytes, and
 * passes that buffer to libpng or to writeWindowIcon. The calls share no state but the constant
 * size table, so they can run in any order. Failures are thrown as exceptions, and files finished
 * before one stay on disk.
 */
#include "icons.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "platform/display.h"

namespace glacius::art {

namespace {

// One square icon to make: `pixels` is its side and `art` the name of the source image in
// icon.txt. The enlargement is not stored but worked out from the art's width: 48 pixels from a
// 16-wide image gives 3.
struct IconSize {
    int pixels;
    const char* art;
};

// Each size from the art that divides it: crisp pixels, no resampling.
constexpr IconSize kSizes[] = {{16, "icon 16"}, {32, "icon 32"},  {48, "icon 16"},
                               {64, "icon 32"}, {128, "icon 32"}, {256, "icon 32"}};

// The caller guarantees that `rgba` holds size * size * 4 bytes, red first, rows from the top with
// no padding.
void writeRgbaPng(const std::filesystem::path& path, int size, const std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 turns off conversion to 8 bits; the second, the row stride, tells libpng that
    // the rows are packed tightly. There is no colour map, hence the null. A return of 0 is
    // failure, with the reason in image.message.
    if (png_image_write_to_file(&image, path.string().c_str(), 0, rgba.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + image.message);
}

// The art enlarged `factor` times, centred on a square of `pixels` filled
// with `background` (0xAARRGGBB; a zero alpha leaves it transparent).
std::vector<std::uint8_t> drawIcon(const PixelArt& picture, int pixels, int factor, std::uint32_t background) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels * pixels) * 4);
    const auto put = [&](int x, int y, std::uint32_t argb) {
        std::uint8_t* pixel = &rgba[static_cast<std::size_t>(y * pixels + x) * 4];
        // Shifts rather than a memory copy, so the bytes come out as R, G, B, A on a machine of
        // either byte order: 0xFF000000 is stored as 00 00 00 FF.
        pixel[0] = static_cast<std::uint8_t>(argb >> 16);
        pixel[1] = static_cast<std::uint8_t>(argb >> 8);
        pixel[2] = static_cast<std::uint8_t>(argb);
        pixel[3] = static_cast<std::uint8_t>(argb >> 24);
    };
    // The background goes down first, because the loop below skips transparent art pixels and
    // relies on what is already there.
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) put(x, y, background);
    // Equal margins: 32-wide art at 9 times is 288, so on 512 pixels it starts at (512 - 288) / 2
    // = 112. The enlarged art must not exceed `pixels`, or the offsets turn negative and put()
    // would index outside the buffer.
    const int offsetX = (pixels - picture.width * factor) / 2;
    const int offsetY = (pixels - picture.height * factor) / 2;
    for (int y = 0; y < picture.height * factor; ++y)
        for (int x = 0; x < picture.width * factor; ++x) {
            // Integer division repeats each art pixel: with factor 3, x of 0, 1 and 2 all read
            // column 0.
            const int colour = picture.at(x / factor, y / factor);
            if (colour == PixelArt::kTransparent) continue;
            // Alpha is forced to opaque so that black art pixels stay visible on a transparent
            // background.
            put(offsetX + x, offsetY + y, 0xFF000000U | platform::kGamePalette[static_cast<std::size_t>(colour)]);
        }
    return rgba;
}

// The result refers into `art`, so the map must outlive it. A missing name throws instead of
// yielding an empty image.
const PixelArt& iconArt(const std::map<std::string, PixelArt>& art, const char* name) {
    const auto found = art.find(name);
    if (found == art.end()) throw std::runtime_error("art/icon.txt has no image \"" + std::string(name) + "\"");
    return found->second;
}

// The window's own icon, compiled into the program: the pixels as C++
// initialisers, one 0xAARRGGBB word each, row by row.
void writeWindowIcon(const std::filesystem::path& path, int pixels, const std::vector<std::uint8_t>& rgba) {
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "// Drawn by picturegen from art/icon.txt: " << pixels << "x" << pixels
        << " pixels, 0xAARRGGBB, row by row.\n";
    char word[16];
    // The buffer is in R, G, B, A order but the word starts with alpha, hence index i + 3 first.
    // Each word takes 12 characters and a terminator, which fits the 16 bytes.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        std::snprintf(word, sizeof word, "0x%02X%02X%02X%02Xu,", rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
        out << word << ((i / 4 + 1) % 8 == 0 ? "\n" : " ");
    }
    // Closing flushes what is still buffered, so a late write error also shows in the test that
    // follows.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void writeIcons(const std::filesystem::path& artDir, const std::filesystem::path& outDir,
                const std::filesystem::path& windowIcon) {
    const std::map<std::string, PixelArt> art = loadArtFile(artDir / "icon.txt");
    for (const IconSize& size : kSizes) {
        const PixelArt& picture = iconArt(art, size.art);
        // Only square art with a whole factor passes: 48 % 16 is 0, while 48 from a 32-wide image
        // would leave 16 and throw.
        if (picture.width != picture.height || size.pixels % picture.width != 0)
            throw std::runtime_error("art/icon.txt: \"" + std::string(size.art) + "\" does not make " +
                                     std::to_string(size.pixels) + " pixels");
        const std::vector<std::uint8_t> rgba = drawIcon(picture, size.pixels, size.pixels / picture.width, 0x00000000);
        const std::string folder = std::to_string(size.pixels) + "x" + std::to_string(size.pixels);
        std::filesystem::create_directories(outDir / folder / "apps");
        writeRgbaPng(outDir / folder / "apps" / "glacius.png", size.pixels, rgba);
    }
    // The window's: window managers scale it down for a title bar and up for
    // a task switcher, so twice the art's size keeps it crisp in both.
    const PixelArt& large = iconArt(art, "icon 32");
    // The loop has already checked this image for its 32-pixel size, so its width divides 64 too.
    writeWindowIcon(windowIcon, 64, drawIcon(large, 64, 64 / large.width, 0x00000000));
}

// All images are encoded in memory before the file is opened, because each entry states the size
// and offset of its image. An error while drawing therefore leaves an existing file untouched.
void writeWindowsIcon(const std::filesystem::path& artDir, const std::filesystem::path& file) {
    const std::map<std::string, PixelArt> art = loadArtFile(artDir / "icon.txt");
    // The sizes of the desktop's icons, each as a PNG inside the icon file.
    std::vector<std::vector<std::uint8_t>> images;
    for (const IconSize& size : kSizes) {
        const PixelArt& picture = iconArt(art, size.art);
        const std::vector<std::uint8_t> rgba = drawIcon(picture, size.pixels, size.pixels / picture.width, 0x00000000);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(size.pixels);
        image.height = static_cast<png_uint_32>(size.pixels);
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t bytes = 0;
        // With no buffer given, libpng only reports in `bytes` how much room the PNG needs; the
        // second call does the writing.
        if (png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr) == 0)
            throw std::runtime_error(std::string("cannot draw the Windows icon: ") + image.message);
        std::vector<std::uint8_t> png(bytes);
        if (png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr) == 0)
            throw std::runtime_error(std::string("cannot draw the Windows icon: ") + image.message);
        // The second call sets `bytes` to the length really written; trimming to it keeps the
        // sizes and offsets below exact.
        png.resize(bytes);
        images.push_back(std::move(png));
    }
    // The icon file: its header, one entry for each image, the images.
    std::vector<std::uint8_t> ico;
    // The icon format is little-endian, so the low byte goes first: 32 becomes 20 00 in hex.
    const auto put16 = [&ico](std::size_t value) {
        for (int i = 0; i < 2; ++i) ico.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto put32 = [&ico](std::size_t value) {
        for (int i = 0; i < 4; ++i) ico.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put16(0);
    put16(1);  // an icon
    put16(images.size());
    // Image data starts after the 6-byte header and the 16-byte entries: 6 + 16 * 6 = 102 for the
    // six sizes.
    std::size_t offset = 6 + 16 * images.size();
    // images[i] was made from kSizes[i], so both must keep the same order.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int pixels = kSizes[i].pixels;
        ico.push_back(static_cast<std::uint8_t>(pixels >= 256 ? 0 : pixels));  // 0 is 256
        ico.push_back(static_cast<std::uint8_t>(pixels >= 256 ? 0 : pixels));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        put16(1);   // planes
        put16(32);  // bits a pixel
        put32(images[i].size());
        put32(offset);
        offset += images[i].size();
    }
    for (const std::vector<std::uint8_t>& image : images) ico.insert(ico.end(), image.begin(), image.end());
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeWebIcons(const std::filesystem::path& artDir, const std::filesystem::path& outDir) {
    const std::map<std::string, PixelArt> art = loadArtFile(artDir / "icon.txt");
    const PixelArt& picture = iconArt(art, "icon 32");
    // The factors in the table below are fixed for 32-pixel art: 32 * 16 fills 512 exactly.
    if (picture.width != 32 || picture.height != 32)
        throw std::runtime_error("art/icon.txt: \"icon 32\" is not 32x32 pixels");
    struct WebIcon {
        const char* file;
        int pixels;
        int factor;
        std::uint32_t background;
    };
    // The maskable icon may be cut to a circle of 80 % of its size: the art
    // (9 times, 288 pixels) fits inside it whole, on the page's black.
    constexpr WebIcon kWebIcons[] = {{"favicon.png", 32, 1, 0},
                                     {"icon-192.png", 192, 6, 0},
                                     {"icon-512.png", 512, 16, 0},
                                     {"icon-maskable-512.png", 512, 9, 0xFF000000U}};
    std::filesystem::create_directories(outDir);
    for (const WebIcon& icon : kWebIcons)
        writeRgbaPng(outDir / icon.file, icon.pixels, drawIcon(picture, icon.pixels, icon.factor, icon.background));
}

}  // namespace glacius::art
