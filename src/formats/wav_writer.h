// Captures everything the speaker plays as a WAV file: 48 kHz, 16-bit PCM,
// mono. It writes as the run goes (whenever the speaker's timeline settles),
// so a long run needs no more memory than a short one; the sizes in the
// header are filled in at the end. The file is written aside (files.h) and
// takes its name only when it is complete: a capture that fails, or a writer
// that goes without finishing, leaves nothing behind.
// A WAV file holds at most 4 GiB, 12 h 25 min of sound: a longer run keeps
// that much and says so as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/speaker.h"
#include "platform/speaker_signal.h"

namespace glacius::formats {

using namespace platform;

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavWriter final : public SpeakerSink {
public:
    // Creates the file at once, so that a name that cannot be written is
    // reported before the run starts. Throws WavError naming the file and
    // the reason.
    // Past this many samples a WAV file's 32-bit sizes overflow.
    static constexpr Samples kMostSamples = (0xFFFF'FFFFLL - 44) / 2;

    // The file must be a regular file or not exist yet. `most` (for tests)
    // caps the samples the file takes.
    explicit WavWriter(const std::filesystem::path& path, Samples most = kMostSamples);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void queued(const SoundEntry& entry) override { signal_.queued(entry); }
    void stoppedAt(Samples at) override { signal_.stoppedAt(at); }
    void settled(Samples upTo) override;

    // Renders the run up to sample `end`, and the fade of a tone that ends
    // there, completes the header, closes the file and gives it its name.
    // Throws WavError when something could not be written (the reason is the
    // first failure; no file is left), or when the run was longer than the
    // file holds (the file keeps what it holds).
    void finish(Samples end);

    Samples samplesWritten() const { return written_; }
    // After finish: what the save had to say besides (the file is in place
    // but may not be safe on disk yet, AsideFile::commit); empty when all
    // went well.
    const std::string& notice() const { return notice_; }

    // Signal values (-1..1, beyond it clipped) as 16-bit samples, rounded
    // half away from zero: n of them from `in` to `out`.
    static void toPcm(const float* in, std::int16_t* out, std::size_t n);

private:
    void renderUpTo(Samples end);
    void flush();
    void fail(const std::string& reason);

    std::filesystem::path path_;
    std::unique_ptr<AsideFile> file_;
    Samples most_;
    bool full_ = false;
    SpeakerSignal signal_;
    Samples written_ = 0;
    // Samples made but not yet written: few and large writes, as a fast run
    // writes hundreds of megabytes a second.
    std::vector<std::int16_t> pending_ = std::vector<std::int16_t>(std::size_t{1} << 16);
    std::size_t pendingCount_ = 0;
    std::string error_;
    std::string notice_;
};

}  // namespace glacius::formats
