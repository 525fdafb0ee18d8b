// The speaker in the page: the band-limited signal rendered for a WebAudio
// node at 48 kHz, a fixed latency behind the game's clock and kept there
// against the audio hardware's own pace (audio_pacing.h), as in the window.
// Add sink() to the speaker to be heard.
//
// While nothing sounds the page may rest its sound node (mayRest): once a
// second of silence has gone to the card and nothing is queued, the node's
// buffers cost the browser a wake-up each for nothing. A sound laid on the
// timeline then calls the handler given to onSound, which starts the node
// again; the pacing puts it back on the game's clock, and the sound, asked
// for ahead of the real clock, keeps its start.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/shared/audio_pacing.h"
#include "host/shared/waking_sink.h"
#include "platform/speaker_signal.h"
#include "platform/time.h"

namespace glacius::host::web {

using namespace platform;

class WebAudio {
public:
    // The page asks for buffers of this many frames.
    static constexpr Samples kBufferFrames = 1024;

    SpeakerSink& sink() { return sink_; }

    // Called whenever a sound is laid on the speaker's timeline.
    void onSound(std::function<void()> handler) { sink_.setOnQueued(std::move(handler)); }

    // Whether a second of silence has been rendered and nothing more is
    // queued: the node may stop asking until onSound's handler is called.
    bool mayRest() { return sink_.mayRest(); }

    // Renders the node's next `frames` samples with the game's clock at
    // `gameNow`; the result lives until the next call.
    const float* fill(int frames, Nanos gameNow);

    // 0 (silent) to 1; the signal goes on rendering either way, so that it
    // stays on the game's clock.
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }

    std::int64_t framesDelivered() const { return delivered_; }
    // Samples skipped (the sound jumped ahead) and held (what sounded went on
    // sounding) to keep to the game's clock, all told.
    std::int64_t framesSkipped() const { return skipped_; }
    std::int64_t framesHeld() const { return held_; }
    // Samples rendered louder than the faintest 16-bit step, and the loudest.
    std::int64_t soundingFrames() const { return sounding_; }
    float peak() const { return peak_; }

private:
    SpeakerSignal signal_;
    WakingSink sink_{signal_};  // with a word to the page whenever a sound is queued
    AudioPacing pacing_{kBufferFrames};
    std::vector<float> out_;
    float volume_ = 1.0F;
    std::int64_t delivered_ = 0;
    std::int64_t skipped_ = 0;
    std::int64_t held_ = 0;
    std::int64_t sounding_ = 0;
    float peak_ = 0.0F;
};

}  // namespace glacius::host::web
