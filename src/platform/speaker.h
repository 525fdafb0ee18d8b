// The PC loudspeaker: one voice fed by one queue of at most 32 notes and
// tones. The game drives it two ways: strings of the music macro language,
// played in the foreground, and plain tones, queued behind the main flow.
//
// The queue is laid on one timeline counted in samples at 48 kHz. Entries
// follow each other back to back, and the exact end of each entry is carried
// with its fraction of a sample, so the notes of a tune have no gap between
// them and a long tune does not drift. All waiting goes through the gate's
// clock: on the headless host a tune is "heard" in no real time at all.
//
// The speaker only keeps the timeline. What it sounds like is made by the
// signal renderer (speaker_signal.h) in each sink that listens: the WAV
// writer, the audio device, the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/operation_gate.h"
#include "platform/time.h"

namespace glacius::platform {

// Sound time: samples since the machine started. Sample n is heard at
// n / 48000 s of the machine's clock.
using Samples = std::int64_t;
inline constexpr int kSampleRate = 48000;

// 48000 / 1e9 = 3 / 62500: the conversions are exact in integers.
// The first sample at or after time `t` (t >= 0).
constexpr Samples sampleAtOrAfter(Nanos t) { return (t * 3 + 62499) / 62500; }
// The last sample at or before time `t` (t >= 0).
constexpr Samples sampleAtOrBefore(Nanos t) { return t * 3 / 62500; }
// The first nanosecond at or after the moment sample `n` is heard.
constexpr Nanos timeOfSample(Samples n) { return (n * 62500 + 2) / 3; }

enum class Articulation {
    Staccato,  // MS: sounds half the note, silent the other half
    Normal,    // MN: sounds seven eighths
    Legato,    // ML: sounds all of it
};

// What T, L, O and M set. It lasts for the whole run: the note lists rely on
// one string leaving it for the next.
struct MmlState {
    int tempo = 120;  // quarter notes a minute, 32..255
    int length = 4;   // the default note is a 1/length note, 1..64
    int octave = 4;   // 0..6
    Articulation articulation = Articulation::Normal;

    friend bool operator==(const MmlState&, const MmlState&) = default;
};

// One entry of the queue as it lies on the timeline.
struct SoundEntry {
    enum class Kind { Note, Rest, Tone };

    Kind kind = Kind::Tone;
    double frequency = 0.0;  // Hz; 0 for a rest
    Samples start = 0;       // its first sample
    Samples soundEnd = 0;    // it sounds over [start, soundEnd) and is silent over [soundEnd, end)
    Samples end = 0;

    friend bool operator==(const SoundEntry&, const SoundEntry&) = default;
};

// Something that hears the timeline as it is laid: the signal renderer in a
// WAV writer or an audio device, or a test's record. All calls come from the
// game's thread.
class SpeakerSink {
public:
    virtual ~SpeakerSink() = default;

    // An entry was laid on the timeline (entries come in timeline order).
    virtual void queued(const SoundEntry& entry) = 0;

    // Everything that would sound from sample `at` on is cut away.
    virtual void stoppedAt(Samples at) = 0;

    // Nothing before sample `upTo` will change any more: a sink that writes
    // as it goes may render up to there.
    virtual void settled(Samples upTo) { (void)upTo; }
};

// A sink that keeps every entry and stop: for tests and scenario checks.
class SpeakerRecord final : public SpeakerSink {
public:
    void queued(const SoundEntry& entry) override { entries.push_back(entry); }
    void stoppedAt(Samples at) override { stops.push_back(at); }

    std::vector<SoundEntry> entries;
    std::vector<Samples> stops;
};

// What the game asked of the speaker so far.
struct SpeakerCounts {
    std::int64_t plays = 0;        // MML strings played
    std::int64_t notes = 0;        // notes queued by them
    std::int64_t rests = 0;        // rests queued by them
    std::int64_t tones = 0;        // tones queued
    std::int64_t silentTones = 0;  // tone requests of duration 0
};

// One note or rest of a parsed MML string, before it is laid on the timeline.
struct MmlItem {
    double frequency = 0.0;      // Hz; 0 for a rest
    double samples = 0.0;        // the whole length, in samples, with its fraction
    double soundFraction = 0.0;  // the part of it that sounds: 1/2, 7/8 or 1; 0 for a rest
};

// Parses an MML string, applying its T, L, O and M commands to `state`.
// Throws Failure (illegal function call) on anything the game's strings do not
// use; `state` is then left as it was.
std::vector<MmlItem> parseMml(std::string_view text, MmlState& state);

// The pitch of a note: `semitone` 0 (C) to 11 (B) in `octave` 0..6, in Hz.
double notePitch(int semitone, int octave);

class Speaker {
public:
    static constexpr std::size_t kQueueLength = 32;
    static constexpr double kLowestTone = 37.0;      // Hz
    static constexpr double kHighestTone = 32767.0;  // Hz
    static constexpr double kLongestTone = 65535.0;  // clock ticks
    static constexpr double kTicksPerSecond = 18.2;

    explicit Speaker(OperationGate& gate);
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Plays an MML string in the foreground: one operation, which queues the
    // notes (waiting for room when the queue is full) and returns when the
    // last entry of the queue has been heard; a key trap pressed meanwhile
    // runs after that. A string that only rests or
    // only changes the state still waits for the queue to empty. A bad string
    // throws Failure (illegal function call) and plays nothing.
    void play(std::string_view mml);

    // Queues a tone of `frequency` Hz for `ticks` clock ticks of 1/18.2 s,
    // rounded to whole 32nds of a tick, at least one. Returns at once unless
    // 32 entries wait; then it waits for room. A duration of 0 stops what
    // sounds at once and empties the queue; with nothing sounding it does
    // nothing. A frequency below 37 Hz or a bad duration throws Failure.
    void tone(double frequency, double ticks);

    // The end of the program: lets what is queued finish, then switches the
    // speaker off.
    void finish();

    // Sinks hear every entry laid from now on; a sink must outlive the
    // speaker or be removed first.
    void addSink(SpeakerSink& sink);
    void removeSink(SpeakerSink& sink);

    const MmlState& state() const { return state_; }
    const SpeakerCounts& counts() const { return counts_; }

    // Entries laid and not yet heard at the gate's time.
    std::size_t waiting();

    // The sample at which the last entry laid ends (the queue's end).
    Samples queueEnd() const { return tailWhole_ + (tailFraction_ >= 0.5 ? 1 : 0); }

private:
    void queueTone(double frequency, double ticks);
    void lay(SoundEntry::Kind kind, double frequency, double samples, double soundFraction);
    void waitForRoom();
    void waitUntilHeard(Samples end);
    void dropHeard();
    void settleSinks();

    OperationGate& gate_;
    MmlState state_;
    SpeakerCounts counts_;
    std::deque<SoundEntry> queue_;  // laid and not yet heard
    std::vector<SpeakerSink*> sinks_;
    // The exact end of the timeline: whole samples plus a fraction in [0, 1).
    Samples tailWhole_ = 0;
    double tailFraction_ = 0.0;
};

}  // namespace glacius::platform
