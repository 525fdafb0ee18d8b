// Picture files: memory images of the whole four-colour screen, loaded in one
// piece straight into video memory.
//
// A picture file is a 7-byte header and an image:
//   byte 0     magic 0xFD
//   bytes 1-2  segment the image was saved from (ignored)
//   bytes 3-4  offset it was saved from (ignored)
//   bytes 5-6  length of the image in bytes, little-endian
//   then the image, a copy of video memory from its first byte, and often an
//   end mark 0x1A that is never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine.h"

namespace glacius {

inline constexpr std::uint8_t kPictureMagic = 0xFD;
inline constexpr std::size_t kPictureHeaderSize = 7;

// The image bytes of a picture file, as they go into video memory: `length`
// bytes after the header, fewer when the file ends early (a short file is no
// error), and never more than video memory holds. A file that does not start
// with a whole header whose first byte is 0xFD is a bad file mode (error 54).
// `name` is only used in the error's report.
std::span<const std::uint8_t> pictureImage(std::span<const std::uint8_t> file, std::string_view name);

// Reads the picture file `name` (its header and at most a whole video memory
// after it) and copies its image to the start of video memory; the rest of video memory keeps what it held. A missing
// file is error 53, one that cannot be read 75. The display switch is not touched.
void loadPicture(platform::Machine& machine, std::string_view name);

// Shows a picture as a screen: display off, load, display on with the game
// palette, so the picture never appears half drawn.
void showPicture(platform::Machine& machine, std::string_view name);

}  // namespace glacius
