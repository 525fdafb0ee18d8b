/*
 * Decodes a PNG through libpng's simplified API in two steps: a begin call reads the header, a
 * finish call reads the pixels, and the bytes are then packed into one 32-bit value a pixel. The
 * platform branches differ in how the file is opened, and a failure at either step becomes a
 * PngError with the path and a reason.
 */
#include "formats/png_reader.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/quoting.h"

namespace glacius::formats {

RgbImage readPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
#ifdef _WIN32
    // The name as UTF-16, as the system takes it, and the bytes as they are.
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (file == nullptr) throw PngError("cannot read " + quotedPath(path) + ": " + std::strerror(errno));
    // Closes the file on every way out; libpng still reads from it in the finish call.
    struct Closer {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    if (png_image_begin_read_from_stdio(&image, file) == 0)
        throw PngError("cannot read " + quotedPath(path) + ": " + image.message);
#else
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw PngError("cannot read " + quotedPath(path) + ": " + image.message);
#endif
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from it: three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        throw PngError("cannot read " + quotedPath(path) + ": " + reason);
    }
    RgbImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.reserve(rgb.size() / 3);
    // Bytes 12 34 56 (hex) become 0x123456.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        out.pixels.push_back(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
    return out;
}

}  // namespace glacius::formats
