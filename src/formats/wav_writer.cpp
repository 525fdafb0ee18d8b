/*
 * Turns the speaker's events into 16-bit samples and streams them to a WAV file. Sound entries go
 * to `signal_`; each settled stretch of time is rendered from it as floats, converted by toPcm
 * into `pending_`, and written when that buffer is full. The header goes out first with zero sizes
 * and is overwritten in `finish`, once the length is known. A write error is remembered in
 * `error_`, stops further rendering and is thrown by `finish`.
 */
#include "formats/wav_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/quoting.h"

namespace glacius::formats {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kBytesPerSample = 2;
// After the end: long enough for the fade of a tone cut at the end.
constexpr Samples kTail = SpeakerSignal::kRamp + SpeakerSignal::kLookahead;

// Lowest byte first, whatever the machine: 0x0102 in two bytes is stored as 02 01.
void putLe(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

std::array<unsigned char, kHeaderBytes> header(std::uint32_t dataBytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // This size leaves out the first 8 bytes, the tag and the size itself: 44 - 8 = 36, plus the
    // samples.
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

// The sample is the signal times 32767, clipped there; rounded as lround
// does: truncated, then one further from zero where the part cut off, which
// is exact in a float, is a half or more.
std::int16_t pcmSample(float x) {
    const float y = std::clamp(x * 32767.0F, -32767.0F, 32767.0F);
    const auto whole = static_cast<int>(y);
    const float cut = y - static_cast<float>(whole);
    return static_cast<std::int16_t>(whole + (cut >= 0.5F ? 1 : 0) - (cut <= -0.5F ? 1 : 0));
}

}  // namespace

// The vector loop takes whole groups of eight and the plain loop the remainder, or everything
// without SSE2. With n = 19, sixteen go by vector and three singly.
void WavWriter::toPcm(const float* in, std::int16_t* out, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight at a time, lane by lane the same as pcmSample.
    const __m128 top = _mm_set1_ps(32767.0F);
    const __m128 bottom = _mm_set1_ps(-32767.0F);
    const __m128 half = _mm_set1_ps(0.5F);
    const __m128 minusHalf = _mm_set1_ps(-0.5F);
    const auto four = [&](const float* from) {
        const __m128 y = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(from), top), bottom), top);
        const __m128i whole = _mm_cvttps_epi32(y);
        const __m128 cut = _mm_sub_ps(y, _mm_cvtepi32_ps(whole));
        // A true comparison is -1 in its lane.
        const __m128i up = _mm_castps_si128(_mm_cmpge_ps(cut, half));
        const __m128i down = _mm_castps_si128(_mm_cmple_ps(cut, minusHalf));
        // Subtracting -1 adds one and adding -1 takes one away, so 2.5 becomes 3 and -2.5 becomes
        // -3.
        return _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    };
    // The packing saturates to 16 bits, which changes nothing here as the values are already
    // within 32767 of zero.
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(four(in + i), four(in + i + 4)));
#endif
    for (; i < n; ++i) out[i] = pcmSample(in[i]);
}

WavWriter::WavWriter(const std::filesystem::path& path, Samples most) : path_(path), most_(most) {
    try {
        file_ = std::make_unique<AsideFile>(path);
        const auto h = header(0);
        file_->write(h);
    } catch (const FileFailure& e) {
        throw WavError("cannot write " + quotedPath(path) + ": " + e.reason());
    }
    signal_.startAt(0);
}

WavWriter::~WavWriter() = default;

// Only the first reason is kept; later ones would be mere consequences of it.
void WavWriter::fail(const std::string& reason) {
    if (error_.empty()) error_ = "cannot write " + quotedPath(path_) + ": " + reason;
}

// Stays kLookahead samples behind the settled time; `finish` renders the stretch held back.
void WavWriter::settled(Samples upTo) { renderUpTo(upTo - SpeakerSignal::kLookahead); }

// Continues from `written_`, so an `end` already passed does nothing. Going beyond `most_` sets
// `full_` and cuts the rendering there, without counting as a write error.
void WavWriter::renderUpTo(Samples end) {
    if (file_ == nullptr || !error_.empty()) return;
    if (end > most_) {
        full_ = true;
        end = most_;
    }
    std::array<float, 4096> block;
    while (written_ < end) {
        // Never 0, because a full buffer is flushed at once below; otherwise `n` could be 0 and
        // the loop would not advance.
        const std::size_t room = pending_.size() - pendingCount_;
        const auto n = std::min(static_cast<std::size_t>(end - written_), std::min(block.size(), room));
        signal_.render(std::span(block.data(), n));
        toPcm(block.data(), pending_.data() + pendingCount_, n);
        pendingCount_ += n;
        written_ += static_cast<Samples>(n);
        if (pendingCount_ == pending_.size()) flush();
        if (!error_.empty()) return;
    }
}

void WavWriter::flush() {
    if (pendingCount_ == 0 || !error_.empty()) {
        // The count is reset on failure too, which keeps room in the buffer.
        pendingCount_ = 0;
        return;
    }
    // The file is little-endian.
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < pendingCount_; ++i) {
            const auto v = static_cast<std::uint16_t>(pending_[i]);
            pending_[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 8) | (v << 8)));
        }
    }
    try {
        file_->write(
            std::span(reinterpret_cast<const std::uint8_t*>(pending_.data()), pendingCount_ * kBytesPerSample));
    } catch (const FileFailure& e) {
        fail(e.reason());
    }
    pendingCount_ = 0;
}

// Order matters: the tail is rendered, the buffer emptied, the header corrected, and only then is
// the file committed. A second call returns at once, as `file_` is gone.
void WavWriter::finish(Samples end) {
    if (file_ == nullptr) return;
    renderUpTo(end + kTail);
    flush();
    if (error_.empty()) {
        try {
            // The default cap keeps the sizes within 32 bits: 2147483625 samples are 4294967250
            // bytes, and 36 more still fit.
            file_->writeAt(0, header(static_cast<std::uint32_t>(written_ * kBytesPerSample)));
            notice_ = file_->commit().value_or("");
        } catch (const FileFailure& e) {
            fail(e.reason());
        }
    }
    file_.reset();  // a file not committed goes with it
    // A write failure takes precedence over a full file, since it means that no file was kept.
    if (!error_.empty()) throw WavError(error_);
    if (full_) {
        // At the default cap this is 44739 seconds, told as 12 h 25 min 39 s.
        const Samples seconds = most_ / kSampleRate;
        throw WavError(quotedPath(path_) + " holds only the first " + std::to_string(seconds / 3600) + " h " +
                       std::to_string(seconds / 60 % 60) + " min " + std::to_string(seconds % 60) +
                       " s of the run: a WAV file holds no more");
    }
}

}  // namespace glacius::formats
