// The speaker on a sound card: an SDL audio device at 48 kHz, mono, with
// buffers of at most 1024 frames, whose callback renders the speaker's
// signal. Add sink() to the speaker to be heard.
//
// The callback renders a fixed latency behind the game's clock and keeps
// to it against the card's own drift (audio_pacing.h): 27.7 ms with buffers
// of 1024 frames, however long the run. Buffers of 21 ms wake the audio
// thread 47 times a second; half that length would wake it twice as often
// (the most of the host's cost while the game waits) to gain 10 ms.
//
// While nothing sounds the device rests: once it has handed the card a
// second of silence (every sample zero, so the card's own silence follows
// without a step) and nothing is queued, its callback waits, and the audio
// thread no longer wakes at all, until the speaker is given a sound. The
// callback then goes on at once and puts its position back on the game's
// clock, as after any stall: the sound, asked for ahead of the real clock,
// starts where it should. The stream stays open meanwhile, so the sound
// system neither closes nor suspends it.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <vector>

#include "host/shared/audio_pacing.h"
#include "host/shared/waking_sink.h"
#include "platform/speaker_signal.h"
#include "platform/time.h"

namespace glacius::host::sdl {

using namespace platform;

class AudioDevice {
public:
    static constexpr int kBufferFrames = 1024;

    // Opens the default audio device. `gameNow` gives the game's clock; it
    // is called from the audio thread, so it must be safe there (a steady
    // clock is). Without it the device just plays on from sample 0, at its
    // own pace. With no usable device, says so in one line on `report` and
    // returns null: the game then runs silent.
    static std::unique_ptr<AudioDevice> open(std::function<Nanos()> gameNow, std::ostream& report);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // What the speaker feeds.
    SpeakerSink& sink() { return sink_; }

    // Whether the callback rests, waiting for a sound (for tests).
    bool resting() const { return resting_.load(std::memory_order_acquire); }

    // Frames handed to the card so far.
    std::int64_t framesDelivered() const { return delivered_.load(std::memory_order_relaxed); }

    // The buffer length the card gave us, in frames.
    int bufferFrames() const { return bufferFrames_; }

    // Stops or restarts the card's calls; when this returns, no call runs.
    void setPaused(bool paused);

    // Holds the sound where it is (an overlay is open, the game stands
    // still): the callback waits before its next buffer, so nothing queued
    // plays on, the card plays its own silence, and the audio thread sleeps
    // until the hold ends. The sound then takes up where it stood.
    void setHeld(bool held);

    // Called on the audio thread as each buffer is handed to the card, with
    // the samples of the timeline it holds, [first, end): for measurements.
    using HandOver = std::function<void(Samples first, Samples end)>;
    void setHandOver(HandOver handOver);

    // The loudness, 0 (silent) to 1 (the signal's own level, peaks near
    // -12 dBFS); safe to call while the card plays.
    void setVolume(float volume) { volume_.store(std::clamp(volume, 0.0F, 1.0F), std::memory_order_relaxed); }

private:
    explicit AudioDevice(std::function<Nanos()> gameNow);
    static void callback(void* self, std::uint8_t* stream, int length);
    void fill(std::int16_t* out, int frames);
    // On the audio thread, before a buffer: waits while the device rests.
    void restWhileSilent();
    // Wakes a resting callback; with `hold`, keeps it from resting until
    // release() (the SDL calls that wait for the callback need it awake).
    void wake(bool hold = false);
    void release();

    std::function<Nanos()> gameNow_;
    HandOver handOver_;
    SpeakerSignal signal_;
    WakingSink sink_{signal_, [this] { wake(); }};  // wakes a resting callback when a sound comes
    std::mutex restMutex_;
    std::condition_variable restEnds_;
    bool woken_ = false;     // guarded by restMutex_
    int held_ = 0;           // guarded by restMutex_
    bool standing_ = false;  // guarded by restMutex_: setHeld(true)
    std::atomic<bool> resting_{false};
    AudioPacing pacing_;
    std::vector<float> scratch_;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    std::atomic<std::int64_t> delivered_{0};
    std::atomic<float> volume_{1.0F};
};

}  // namespace glacius::host::sdl
