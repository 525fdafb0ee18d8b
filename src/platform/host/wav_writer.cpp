#include "platform/host/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

WavWriter::WavWriter(const std::filesystem::path& path, Samples most) : path_(path), most_(most) {
    const auto refuse = [&](const std::string& reason) {
        return WavError("cannot write " + path.string() + ": " + reason);
    };
    // A link stays a link: the file it leads to is the one written.
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) path_ = std::filesystem::weakly_canonical(path, ec);
    struct stat status {};
    if (::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) throw refuse("not a regular file");
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary_ = path_;
        temporary_ += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) throw refuse(std::strerror(errno));
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        ::unlink(temporary_.c_str());
        throw refuse(reason);
    }
    const auto h = header(0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        const std::string reason = std::strerror(errno);
        discard();
        throw refuse(reason);
    }
    signal_.startAt(0);
}

WavWriter::~WavWriter() { discard(); }

void WavWriter::discard() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temporary_.c_str());
}

void WavWriter::fail(const std::string& reason) {
    if (error_.empty()) error_ = "cannot write " + path_.string() + ": " + reason;
}

void WavWriter::settled(Samples upTo) { renderUpTo(upTo - SpeakerSignal::kLookahead); }

void WavWriter::renderUpTo(Samples end) {
    if (file_ == nullptr || !error_.empty()) return;
    if (end > most_) {
        full_ = true;
        end = most_;
    }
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
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size() ||
            std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)
            fail(std::strerror(errno));
    }
    if (!error_.empty()) {
        discard();
        throw WavError(error_);
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        fail(std::strerror(errno));
        ::unlink(temporary_.c_str());
        throw WavError(error_);
    }
    if (full_) {
        const Samples seconds = most_ / kSampleRate;
        throw WavError(path_.string() + " holds only the first " + std::to_string(seconds / 3600) + " h " +
                       std::to_string(seconds / 60 % 60) + " min " + std::to_string(seconds % 60) +
                       " s of the run: a WAV file holds no more");
    }
}

}  // namespace glacius::platform
