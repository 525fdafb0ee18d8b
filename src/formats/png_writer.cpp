/*
 * Encodes a picture to PNG in memory with libpng, then hands the finished bytes to an AsideFile in
 * one write. The whole-image writer is a thin layer over the row writer: it supplies a callback
 * that copies rows out of the image. For each row the callback fills a buffer of 32-bit pixels,
 * fillRow splits these into bytes, and libpng compresses them. libpng's errors travel by longjmp
 * inside encodeRows and become PngError exceptions outside it.
 */
#include "formats/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/quoting.h"

namespace glacius::formats {

namespace {

// libpng requires that its error handler never return. The text goes into the caller's string
// first, because the jump lands at the setjmp in encodeRows, which has no other way to learn the
// reason.
[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

// Given so that libpng does not use its default handler, which prints warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// The encoded file is made in memory, so that it is written in one go and
// a failure of the disk is told in the system's own words.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Everything that libpng may jump out of stays in this function, which owns
// no object with a destructor. The picture is given a row at a time:
// `nextRow` fills `row` (width x 3 bytes) with row y, so that a large
// picture is never held whole.
using RowFiller = void (*)(void* context, int y, png_bytep row);
bool encodeRows(std::vector<std::uint8_t>* file, int width, int height, const PixelAspect* aspect, RowFiller nextRow,
                void* context, png_bytep row, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, pngFailed, pngWarning);
    if (png == nullptr) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below comes back here with setjmp returning nonzero, so this one
    // branch cleans up for all of them. A null `info` has left no message, hence the fallback
    // text.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        if (error->empty()) *error = "out of memory";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Has to come before png_write_info, which writes the chunks that precede the pixels.
    if (aspect != nullptr) png_set_pHYs(png, info, aspect->height, aspect->width, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        nextRow(context, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The context behind encodeRows' untyped pointer. The size of `pixels` is the picture's width, and
// the same buffer is reused for every row.
struct RowSource {
    const PngRows* rows;
    std::vector<std::uint32_t> pixels;
};

void fillRow(void* context, int y, png_bytep row) {
    auto* source = static_cast<RowSource*>(context);
    (*source->rows)(y, source->pixels.data());
    // 0x123456 becomes the bytes 12 34 56 (hex); the casts drop the higher bits.
    for (std::size_t x = 0; x < source->pixels.size(); ++x) {
        row[x * 3 + 0] = static_cast<png_byte>(source->pixels[x] >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(source->pixels[x] >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(source->pixels[x]);
    }
}

}  // namespace

std::optional<std::string> writePngRows(const std::filesystem::path& path, int width, int height, const PngRows& rows,
                                        std::optional<PixelAspect> aspect) {
    // Tested before the casts below, where a negative size would turn into a huge one.
    if (width <= 0 || height <= 0) throw PngError("cannot write " + quotedPath(path) + ": the image is empty");
    // These buffers belong to this frame, not to encodeRows, so a longjmp there skips none of
    // their destructors.
    RowSource source{&rows, std::vector<std::uint32_t>(static_cast<std::size_t>(width))};
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    std::vector<std::uint8_t> encoded;
    std::string error;
    if (!encodeRows(&encoded, width, height, aspect ? &*aspect : nullptr, fillRow, &source, row.data(), &error))
        throw PngError("cannot write " + quotedPath(path) + ": " + error);
    // Reached only with a complete encoding, so an encoding error never touches the file.
    try {
        AsideFile file(path);
        file.write(encoded);
        return file.commit();
    } catch (const FileFailure& e) {
        throw PngError("cannot write " + quotedPath(path) + ": " + e.reason());
    }
}

std::optional<std::string> writePng(const std::filesystem::path& path, const RgbImage& image,
                                    std::optional<PixelAspect> aspect) {
    // The row copy below checks no bounds, so the pixel count must match exactly: 320x200 needs
    // 64000.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw PngError("cannot write " + quotedPath(path) + ": the image is empty");

    const auto width = static_cast<std::size_t>(image.width);
    return writePngRows(
        path, image.width, image.height,
        [&image, width](int y, std::uint32_t* pixels) {
            std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width), width,
                        pixels);
        },
        aspect);
}

std::string writePngOrSayWhy(const std::filesystem::path& path, const RgbImage& image) {
    try {
        static_cast<void>(writePng(path, image));
        return {};
    } catch (const PngError& e) {
        return e.what();
    }
}

}  // namespace glacius::formats
