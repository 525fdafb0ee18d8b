#include "platform/host/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace glacius::platform {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBytesPerSample = 2;
// The sizes in the header are 32-bit: a little over 12 hours at 96 kB/s.
constexpr Samples kMostSamples = (0xFFFF'FFFFLL - kHeaderBytes) / kBytesPerSample;
// After the end: long enough for the fade of a tone cut at the end.
constexpr Samples kTail = SpeakerSignal::kRamp + SpeakerSignal::kLookahead;

void putLe(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

std::array<unsigned char, kHeaderBytes> header(std::uint32_t dataBytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    putLe(h.data() + 4, 36 + dataBytes, 4);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    putLe(h.data() + 16, 16, 4);  // the size of the format chunk
    putLe(h.data() + 20, 1, 2);   // PCM
    putLe(h.data() + 22, 1, 2);   // mono
    putLe(h.data() + 24, kSampleRate, 4);
    putLe(h.data() + 28, kSampleRate * kBytesPerSample, 4);  // bytes a second
    putLe(h.data() + 32, kBytesPerSample, 2);                // bytes a frame
    putLe(h.data() + 34, 16, 2);                             // bits a sample
    std::memcpy(h.data() + 36, "data", 4);
    putLe(h.data() + 40, dataBytes, 4);
    return h;
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw WavError("cannot write " + path.string() + ": " + std::strerror(errno));
    const auto h = header(0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        const std::string reason = std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
        throw WavError("cannot write " + path.string() + ": " + reason);
    }
    signal_.startAt(0);
}

WavWriter::~WavWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

void WavWriter::fail(const std::string& reason) {
    if (error_.empty()) error_ = "cannot write " + path_.string() + ": " + reason;
}

void WavWriter::settled(Samples upTo) { renderUpTo(upTo - SpeakerSignal::kLookahead); }

void WavWriter::renderUpTo(Samples end) {
    if (file_ == nullptr || !error_.empty()) return;
    end = std::min(end, kMostSamples);
    std::array<float, 4096> block;
    std::array<unsigned char, 4096 * kBytesPerSample> pcm;
    while (written_ < end) {
        const auto n = static_cast<std::size_t>(std::min<Samples>(end - written_, block.size()));
        signal_.render(std::span(block.data(), n));
        for (std::size_t i = 0; i < n; ++i) {
            const float x = std::clamp(block[i], -1.0F, 1.0F) * 32767.0F;
            const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x)));
            putLe(pcm.data() + i * kBytesPerSample, value, kBytesPerSample);
        }
        if (std::fwrite(pcm.data(), kBytesPerSample, n, file_) != n) {
            fail(std::strerror(errno));
            return;
        }
        written_ += static_cast<Samples>(n);
    }
}

void WavWriter::finish(Samples end) {
    if (file_ == nullptr) return;
    renderUpTo(end + kTail);
    if (error_.empty()) {
        const auto h = header(static_cast<std::uint32_t>(written_ * kBytesPerSample));
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size())
            fail(std::strerror(errno));
    }
    if (std::fclose(file_) != 0) fail(std::strerror(errno));
    file_ = nullptr;
    if (!error_.empty()) throw WavError(error_);
}

}  // namespace glacius::platform
