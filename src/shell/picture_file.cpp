#include "shell/picture_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/failure.h"

namespace glacius {

namespace {

// Mode-control values: the display off (video memory kept), and on with the
// game palette.
constexpr std::uint8_t kDisplayOff = 0;
constexpr std::uint8_t kDisplayOnGamePalette = 14;

}  // namespace

std::span<const std::uint8_t> pictureImage(std::span<const std::uint8_t> file, std::string_view name) {
    // A file too short to hold its header has no length to go by: it is no
    // picture file at all, the same as one with the wrong first byte.
    if (file.size() < kPictureHeaderSize || file[0] != kPictureMagic)
        throw platform::Failure(platform::errors::kBadFileMode,
                                "\"" + std::string(name) + "\" is not a picture file (bad file mode)");
    const std::size_t length = static_cast<std::size_t>(file[5]) | static_cast<std::size_t>(file[6]) << 8;
    // The game's pictures never claim more than video memory holds; a larger
    // length copies a whole screen's worth and nothing beyond it.
    const std::size_t copied =
        std::min({length, file.size() - kPictureHeaderSize, platform::Display::kVideoMemorySize});
    return file.subspan(kPictureHeaderSize, copied);
}

void loadPicture(platform::Machine& machine, std::string_view name) {
    // Bytes past a whole screen's worth are never used, so never read.
    const std::vector<std::uint8_t> file =
        machine.files().readAtMost(name, kPictureHeaderSize + platform::Display::kVideoMemorySize);
    machine.screen().writeVideoMemory(pictureImage(file, name));
}

void showPicture(platform::Machine& machine, std::string_view name) {
    machine.screen().writeModeControl(kDisplayOff);
    loadPicture(machine, name);
    machine.screen().writeModeControl(kDisplayOnGamePalette);
}

}  // namespace glacius
