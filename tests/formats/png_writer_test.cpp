// The PNG writer's pixel shape: a pHYs chunk, read back from the file's own
// bytes, when a shape is given, and none when it is not.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "formats/png_reader.h"
#include "formats/png_writer.h"
#include "test_support.h"

namespace glacius {
namespace {

using formats::PixelAspect;
using platform::RgbImage;

struct Physical {
    std::uint32_t perUnitAcross = 0;
    std::uint32_t perUnitDown = 0;
    int unit = -1;
    bool beforeData = false;  // as the format wants it
};

std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// The file's pHYs chunk, found by walking its chunks.
std::optional<Physical> physicalChunk(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool dataSeen = false;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = word(bytes, at);
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type == "IDAT") dataSeen = true;
        if (type == "pHYs" && length == 9)
            return Physical{word(bytes, at + 8), word(bytes, at + 12), bytes[at + 16], !dataSeen};
        at += 12 + length;
    }
    return std::nullopt;
}

TEST(PngWriter, ThePixelsShapeGoesInAPhysChunk) {
    const testing::TemporaryDirectory dir;
    const RgbImage picture{320, 200, std::vector<std::uint32_t>(320 * 200, 0xFF5555)};
    struct Case {
        std::optional<PixelAspect> aspect;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> perUnit;  // across, down
    };
    const Case cases[] = {
        {PixelAspect{5, 6}, std::make_pair(6U, 5U)},    // tall pixels: fewer a unit down
        {PixelAspect{5, 12}, std::make_pair(12U, 5U)},  // an 80-column text screen's
        {PixelAspect{1, 1}, std::make_pair(1U, 1U)},
        {std::nullopt, std::nullopt},  // no chunk: the headless screenshots stay as they were
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir.path() / "shot.png";
        formats::writePng(file, picture, c.aspect);
        const std::optional<Physical> chunk = physicalChunk(file);
        ASSERT_EQ(chunk.has_value(), c.perUnit.has_value());
        if (chunk) {
            EXPECT_EQ(chunk->perUnitAcross, c.perUnit->first);
            EXPECT_EQ(chunk->perUnitDown, c.perUnit->second);
            EXPECT_EQ(chunk->unit, 0);  // the unit unknown: a shape, not a size
            EXPECT_TRUE(chunk->beforeData);
        }
        EXPECT_EQ(formats::readPng(file).pixels, picture.pixels);
    }
}

}  // namespace
}  // namespace glacius
