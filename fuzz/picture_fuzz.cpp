// Feeds arbitrary bytes to the picture loader as a picture file: it must copy
// exactly the image the header promises and the file holds (at most a whole
// video memory) or fail with a bad file mode, and never touch anything else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "shell/picture_file.h"

namespace {

// One file held in memory.
class OneFile final : public glacius::platform::Files {
public:
    explicit OneFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::unique_ptr<glacius::platform::FileReader> open(std::string_view) override {
        return std::make_unique<glacius::platform::MemoryReader>(
            std::vector<std::uint8_t>(bytes_.begin(), bytes_.end()));
    }
    void writeWhole(std::string_view, std::span<const std::uint8_t>) override { std::abort(); }

private:
    std::span<const std::uint8_t> bytes_;
};

constexpr std::uint8_t kBefore = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glacius;
    const std::span<const std::uint8_t> file(data, size);
    platform::VirtualClock clock;
    platform::NoInput input;
    OneFile files(file);
    platform::Machine machine(clock, input, files);
    platform::Display& display = machine.screen().display();
    display.setGraphicsMode(false);
    const std::vector<std::uint8_t> before(platform::Display::kVideoMemorySize, kBefore);
    display.writeVideoMemory(before);

    std::size_t expected = 0;
    const bool bad = size < kPictureHeaderSize || data[0] != kPictureMagic;
    if (!bad) {
        const std::size_t length = data[5] | static_cast<std::size_t>(data[6]) << 8;
        expected = std::min({length, size - kPictureHeaderSize, platform::Display::kVideoMemorySize});
    }
    try {
        loadPicture(machine, "fuzz.pix");
        if (bad) std::abort();
    } catch (const platform::Failure& e) {
        if (!bad || e.number() != platform::errors::kBadFileMode) std::abort();
    }
    const auto memory = display.videoMemory();
    if (expected > 0 && !std::equal(data + kPictureHeaderSize, data + kPictureHeaderSize + expected, memory.begin()))
        std::abort();
    if (!std::all_of(memory.begin() + static_cast<std::ptrdiff_t>(expected), memory.end(),
                     [](std::uint8_t b) { return b == kBefore; }))
        std::abort();
    return 0;
}
