// Captures everything the speaker plays as a WAV file: 48 kHz, 16-bit PCM,
// mono. It writes as the run goes (whenever the speaker's timeline settles),
// so a long run needs no more memory than a short one; the sizes in the
// header are filled in at the end.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/speaker.h"
#include "platform/speaker_signal.h"

namespace glacius::platform {

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavWriter final : public SpeakerSink {
public:
    // Creates the file at once, so that a name that cannot be written is
    // reported before the run starts. Throws WavError naming the file and
    // the reason.
    explicit WavWriter(const std::filesystem::path& path);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void queued(const SoundEntry& entry) override { signal_.queued(entry); }
    void stoppedAt(Samples at) override { signal_.stoppedAt(at); }
    void settled(Samples upTo) override;

    // Renders the run up to sample `end`, and the fade of a tone that ends
    // there, completes the header and closes the file. Throws WavError when
    // something could not be written (the reason is the first failure).
    void finish(Samples end);

    Samples samplesWritten() const { return written_; }

private:
    void renderUpTo(Samples end);
    void fail(const std::string& reason);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    SpeakerSignal signal_;
    Samples written_ = 0;
    std::string error_;
};

}  // namespace glacius::platform
