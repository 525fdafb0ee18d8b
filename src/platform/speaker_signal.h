// The sound of the speaker: the timeline rendered as a band-limited square
// wave at 48 kHz, the one renderer that the WAV writer, the audio device and
// the tests share.
//
// How it sounds clean:
//  - every edge of the square is a band-limited step (a windowed-sinc step
//    taken from a table at the edge's exact fractional time), so a tone high
//    up, such as 8.5 kHz, does not fold its harmonics back into the audible
//    band;
//  - a tone fades in and out over one millisecond (a raised-cosine ramp) and
//    keeps its phase when the next tone follows it without a gap, so no click
//    marks where tones start, stop or change;
//  - a DC blocker (a 2 Hz high-pass) keeps the signal free of offset, even
//    for a tone shorter than half its own period.
//
// Threads: queued() and stoppedAt() come from the game's thread; render(),
// skip() and hold() from one rendering thread (the audio device's callback,
// or the game's thread for the WAV writer). The two sides meet only in a
// short mutex that hands over the new commands; rendering runs without it.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "platform/band_limited_step.h"
#include "platform/speaker.h"

namespace glacius::platform {

class SpeakerSignal final : public SpeakerSink {
public:
    // The level of a sounding tone: peaks, with the ripple of the band
    // limit, come to about -12 dBFS.
    static constexpr float kLevel = 0.21F;

    // How far ahead of its output the renderer reads the timeline: half the
    // length of a band-limited step.
    static constexpr Samples kLookahead = 16;

    // The length of the fade in and out, in samples (1 ms).
    static constexpr int kRamp = 48;

    // Tones from here up are not heard; they render as silence.
    static constexpr double kHighestAudible = 20000.0;

    SpeakerSignal();

    void queued(const SoundEntry& entry) override;
    void stoppedAt(Samples at) override;

    // Renders the next out.size() samples, from position() on. The timeline
    // must be settled up to position() + out.size() + kLookahead.
    void render(std::span<float> out);

    // Moves position() on by `count` samples without output.
    void skip(Samples count);

    // Renders out.size() samples while the timeline stands still: whatever
    // sounds goes on sounding. The audio device uses it to fall back behind
    // the game's clock.
    void hold(std::span<float> out);

    // On the rendering thread: nothing sounds or fades from position() on,
    // and no tone is queued to come (the output is the blocker's decay alone).
    bool silentFromHere();

    // Before the first render only: where the first rendered sample lies.
    void startAt(Samples position);

    // The timeline sample that the next rendered sample shows.
    Samples position() const { return started_ ? generated_ - kLookahead : start_; }

private:
    struct Span {
        Samples start = 0;
        Samples end = 0;
        double frequency = 0.0;
    };
    struct Command {
        bool stop = false;
        Span span;  // the span to add, or span.start = where to stop
    };

    // A run of samples in which nothing changes but the square's phase and
    // the fade: a tone fading in, in full or fading out, or silence after
    // its fade. Length 0: none starts here.
    enum class Fade { None, In, Full, Out };
    struct Steady {
        std::size_t length = 0;
        Fade fade = Fade::None;  // None: silence
    };

    void takeCommands();
    void begin();
    // Moves on by up to `most` samples of silence at once, when nothing of
    // the last sound is left to output and no tone starts meanwhile; returns
    // how many (0: none to skip so).
    Samples skipSilence(Samples most);
    void generate(float* out, std::size_t count, bool advanceTimeline);
    Steady steadyRun(std::size_t most, bool advanceTimeline);
    template <Fade kFade>
    void renderTone(float* out, std::size_t count, bool advanceTimeline);
    void renderSilence(float* out, std::size_t count, bool advanceTimeline);
    void step(bool advanceTimeline);
    float output();
    void addStep(std::size_t slot, float delta, double before);
    void shiftBuffers();

    std::mutex mutex_;
    std::vector<Command> incoming_;  // guarded by mutex_

    const band_limited_step::Row* rows_;
    const band_limited_step::Row* rises_;

    // Everything below belongs to the rendering thread.
    std::vector<Command> taken_;
    std::deque<Span> spans_;
    bool started_ = false;
    Samples start_ = 0;
    Samples generated_ = 0;  // the next timeline sample the generator works on
    // Per sample, from the generator on: the square plus its band-limiting
    // corrections, and the fade. The generator makes slot_; the corrections
    // reach kHalfTaps either side of it; the output is kLookahead + 1 behind.
    static constexpr std::size_t kHalfTaps = static_cast<std::size_t>(kLookahead);
    static constexpr std::size_t kBufferSize = 4096;
    std::size_t slot_ = kHalfTaps;
    std::array<float, kBufferSize> sum_{};
    std::array<float, kBufferSize> gain_{};
    // The DC blocker's last output and input. Not side by side: the compiler
    // would keep the two in one vector register, on the blocker's critical
    // path, in the loops that render.
    double dcOut_ = 0.0;
    double phase_ = 0.0;      // 0..1, high in the first half
    double increment_ = 0.0;  // phase per sample
    double dcIn_ = 0.0;
    float level_ = 1.0F;    // +1 or -1
    bool running_ = false;  // the square moves
    int envelope_ = 0;      // 0..kRamp
};

}  // namespace glacius::platform
