/*
 * Checks how loadPicture turns a picture file into the bytes of video memory, and how showPicture
 * wraps that load in a change of display state. The helpers build a file in memory, write it to a
 * temporary directory and compute the memory it should leave, so both sides of a comparison come
 * from the same byte pattern. Failed loads are checked for their error number, and for leaving
 * video memory untouched. The last two tests build a machine by hand, because they need a file
 * source that counts its reads or an input source that watches the display.
 */
#include "shell/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "test_support.h"

namespace glacius {
namespace {

using platform::Display;
using Bytes = std::vector<std::uint8_t>;

// What video memory holds before a load: a byte no test image ever uses, so
// every byte the loader did or did not touch shows.
constexpr std::uint8_t kBefore = 0xEE;

// The values run from 0 to 232 and repeat every 233 bytes, so image data that lands shifted by any
// distance other than a multiple of 233 fails the comparison.
std::uint8_t imageByte(std::size_t i) { return static_cast<std::uint8_t>(i % 233); }  // never 0xEE

// A picture file: header, `imageBytes` bytes of image, then `trailing` bytes
// (an end mark and whatever follows it).
Bytes picture(std::uint8_t magic, std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
              std::size_t imageBytes, std::size_t trailing = 0) {
    // Seven header bytes: the magic, then three words with the low byte first. A length of 3000 is
    // 0x0BB8 and is stored as B8 0B.
    Bytes file{magic,
               static_cast<std::uint8_t>(segment & 0xFF),
               static_cast<std::uint8_t>(segment >> 8),
               static_cast<std::uint8_t>(offset & 0xFF),
               static_cast<std::uint8_t>(offset >> 8),
               static_cast<std::uint8_t>(length & 0xFF),
               static_cast<std::uint8_t>(length >> 8)};
    // The image size is independent of the length in the header, which lets a case promise 16384
    // bytes and deliver only 1001.
    for (std::size_t i = 0; i < imageBytes; ++i) file.push_back(imageByte(i));
    // The end mark counts as one of the trailing bytes: 500 gives one 0x1A and 499 times 0x77.
    if (trailing > 0) file.push_back(0x1A);
    for (std::size_t i = 1; i < trailing; ++i) file.push_back(0x77);
    return file;
}

// Binary mode matters because the pattern contains 10, which a text stream may expand to two
// bytes. The stream closes on return, so the file is complete before a load opens it.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The memory expected after a load. With 0 it is the untouched fill, which also serves as the
// starting content; `copied` must not exceed kVideoMemorySize, as the index is unchecked.
std::array<std::uint8_t, Display::kVideoMemorySize> memoryAfterCopying(std::size_t copied) {
    std::array<std::uint8_t, Display::kVideoMemorySize> memory{};
    memory.fill(kBefore);
    for (std::size_t i = 0; i < copied; ++i) memory[i] = imageByte(i);
    return memory;
}

bool memoryIs(const Display& display, const std::array<std::uint8_t, Display::kVideoMemorySize>& expected) {
    return std::equal(expected.begin(), expected.end(), display.videoMemory().begin());
}

struct LoadCase {
    const char* what;
    Bytes file;
    // Stays 0 for a load that fails, which demands that the error comes before the first byte is
    // written.
    std::size_t copied;  // image bytes that land in video memory
    int error;           // 0, or the error the load fails with
};

TEST(PictureFile, LoadsTheImageToTheStartOfVideoMemory) {
    const std::vector<LoadCase> cases{
        {"segment and offset are ignored", picture(0xFD, 0x1234, 0xBEEF, 3000, 3000), 3000, 0},
        {"the usual screen segment", picture(0xFD, 0xB800, 0x0000, 3000, 3000), 3000, 0},
        {"bytes after the image (the end mark) are never copied", picture(0xFD, 0xB800, 0, 3000, 3000, 500), 3000, 0},
        {"a short file copies the bytes it has", picture(0xFD, 0xB800, 0, 16384, 1001), 1001, 0},
        {"a header without image copies nothing", picture(0xFD, 0xB800, 0, 16384, 0), 0, 0},
        {"a length of 0 copies nothing", picture(0xFD, 0xB800, 0, 0, 40, 1), 0, 0},
        {"16192 fills every visible row", picture(0xFD, 0xB800, 0, 16192, 16192, 1), 16192, 0},
        {"16384 also fills the hidden gaps", picture(0xFD, 0xB800, 0, 16384, 16384, 1), 16384, 0},
        {"a length above 16384 stops at the end of video memory", picture(0xFD, 0xB800, 0, 0xFFFF, 20000), 16384, 0},
        {"a length above 16384 in a file that ends early", picture(0xFD, 0xB800, 0, 20000, 16390), 16384, 0},
        {"a first byte other than 0xFD", picture(0xFE, 0xB800, 0, 3000, 3000, 1), 0, 54},
        {"a raw screen dump without header", Bytes(16384, 0xFD - 1), 0, 54},
        {"an empty file", Bytes{}, 0, 54},
        {"a header cut short", Bytes{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x40}, 0, 54},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::HeadlessRig rig;
        Display& display = rig.machine.screen().display();
        display.setGraphicsMode(false);
        // Filled after the mode is set, so nothing the mode change does to memory can disturb the
        // marker bytes.
        display.writeVideoMemory(memoryAfterCopying(0));
        writeFile(rig.directory.path() / "pingplay.pix", c.file);
        if (c.error == 0) {
            EXPECT_NO_THROW(loadPicture(rig.machine, "pingplay.pix"));
        } else {
            // Caught by hand rather than with EXPECT_THROW, because both the number and the text
            // of the failure are examined; the text must name the file.
            try {
                loadPicture(rig.machine, "pingplay.pix");
                ADD_FAILURE() << "no error";
            } catch (const platform::Failure& e) {
                EXPECT_EQ(e.number(), c.error);
                EXPECT_NE(std::string(e.what()).find("pingplay.pix"), std::string::npos) << e.what();
            }
        }
        // Runs for failed loads too: their `copied` of 0 requires every byte still to be 0xEE.
        EXPECT_TRUE(memoryIs(display, memoryAfterCopying(c.copied)));
    }
}

TEST(PictureFile, FilesThatCannotBeReadFailWithTheirErrorNumber) {
    testing::HeadlessRig rig;
    rig.machine.screen().display().setGraphicsMode(false);
    // No regular file in the file's place: refused before it is read.
    std::filesystem::create_directory(rig.directory.path() / "pingwale.pix");
    struct Case {
        const char* name;
        int error;
    };
    // The first name is never created in the directory, hence 53; the second exists but is a
    // folder, hence 75.
    std::vector<Case> cases = {{"pingtitl.pix", 53}, {"pingwale.pix", 75}};
#ifndef _WIN32
    // A device, behind a link (Windows has neither /dev nor such links).
    std::filesystem::create_symlink("/dev/zero", rig.directory.path() / "pingmove.pix");
    cases.push_back({"pingmove.pix", 75});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            loadPicture(rig.machine, c.name);
            ADD_FAILURE() << "no error";
        } catch (const platform::Failure& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
    // Checked once after all the cases, so a nonzero byte left by one of them is caught here. No
    // marker fill is used: the memory is expected to be zero from the start.
    EXPECT_TRUE(std::all_of(rig.machine.screen().display().videoMemory().begin(),
                            rig.machine.screen().display().videoMemory().end(), [](auto b) { return b == 0; }));
}

// The bytes past a whole screen's worth are never read, however many follow.
TEST(PictureFile, AFileIsReadOnlyAsFarAsTheScreenHolds) {
    // Header only, claiming 65535 bytes, so the length in the file cannot be what ends the read.
    const Bytes header = picture(0xFD, 0xB800, 0, 0xFFFF, 0);
    testing::EndlessFile files(std::string(header.begin(), header.end()), '\x55');
    platform::VirtualClock clock;
    platform::NoInput input;
    platform::Machine machine(clock, input, files);
    machine.screen().display().setGraphicsMode(false);
    loadPicture(machine, "pingplay.pix");
    // An exact count: with the seven header bytes built above, 7 + 16384 = 16391. One byte of
    // reading ahead would fail it.
    EXPECT_EQ(files.bytesRead, kPictureHeaderSize + Display::kVideoMemorySize);
}

// Samples the display at the start of every operation.
class DisplayWatch final : public platform::InputSource {
public:
    struct Sample {
        bool enabled;
        bool showsPicture;
    };

    void deliverInput(platform::Keyboard&, platform::Nanos) override {
        samples.push_back({display->enabled(), memoryIs(*display, memoryAfterCopying(16384))});
    }

    // Set only after the machine exists, since the machine takes this watch in its constructor. It
    // is used without a null check, so it must be set before the first operation that delivers
    // input.
    const Display* display = nullptr;
    std::vector<Sample> samples;
};

TEST(PictureFile, ShowingAPictureKeepsTheDisplayOffUntilItIsWholeThenShowsTheGamePalette) {
    testing::TemporaryDirectory directory;
    writeFile(directory.path() / "pingtitl.pix", picture(0xFD, 0xB800, 0, 16384, 16384, 1));
    platform::VirtualClock clock;
    DisplayWatch watch;
    platform::DirectoryFiles files(directory.path());
    platform::Machine machine(clock, watch, files);
    watch.display = &machine.screen().display();

    // The intro's colour palette was in force, and the display was on.
    machine.screen().setGraphicsMode(true);
    machine.screen().selectPalette(0);
    machine.screen().writeModeControl(10);
    // Guards the palette check after the load, which would prove nothing if the game palette were
    // already selected.
    ASSERT_NE(machine.screen().display().graphicsPalette(), platform::kGamePalette);
    // Drops what the set-up recorded, so only operations of showPicture are judged.
    watch.samples.clear();

    showPicture(machine, "pingtitl.pix");

    const Display& display = machine.screen().display();
    EXPECT_TRUE(display.enabled());
    EXPECT_EQ(display.graphicsPalette(), platform::kGamePalette);
    EXPECT_TRUE(memoryIs(display, memoryAfterCopying(16384)));
    ASSERT_FALSE(watch.samples.empty());
    // A sample precedes its operation, so the one that switches the display on still records it as
    // off.
    for (const DisplayWatch::Sample& s : watch.samples) EXPECT_FALSE(s.enabled && s.showsPicture);
    // Without a sample of the whole picture, the loop above would pass without having tested
    // anything.
    EXPECT_TRUE(std::any_of(watch.samples.begin(), watch.samples.end(),
                            [](const DisplayWatch::Sample& s) { return s.showsPicture; }));
    // The load itself takes time on the clock, byte by byte.
    EXPECT_GE(clock.now(), platform::milliseconds(16));

    // Loading alone leaves the display switch as it is.
    machine.screen().writeModeControl(0);
    loadPicture(machine, "pingtitl.pix");
    EXPECT_FALSE(display.enabled());
}

}  // namespace
}  // namespace glacius
