// The speaker's signal as the sink the speaker feeds, with a call whenever a
// sound is laid on the timeline: a sound device or a page that rests while
// nothing sounds goes on by it. It also counts the silence handed over, and
// says when a rest may begin: after a second of it with nothing queued.
#pragma once

#include <functional>
#include <utility>

#include "platform/speaker.h"
#include "platform/speaker_signal.h"

namespace glacius::host {

using namespace platform;

class WakingSink final : public SpeakerSink {
public:
    explicit WakingSink(SpeakerSignal& signal, std::function<void()> onQueued = {})
        : signal_(signal), onQueued_(std::move(onQueued)) {}

    void setOnQueued(std::function<void()> onQueued) { onQueued_ = std::move(onQueued); }

    void queued(const SoundEntry& entry) override {
        signal_.queued(entry);
        if (onQueued_) onQueued_();
    }
    void stoppedAt(Samples at) override { signal_.stoppedAt(at); }

    // On the rendering thread, after each buffer of `frames` samples: whether
    // all of it would be 0 as 16-bit samples, so that the card's own silence
    // after it makes no step.
    void handedOver(Samples frames, bool silent) { silentFrames_ = silent ? silentFrames_ + frames : 0; }
    // Whether a second of silence has been handed over and nothing is queued.
    bool mayRest() { return silentFrames_ >= kSilenceBeforeRest && signal_.silentFromHere(); }

    static constexpr Samples kSilenceBeforeRest = kSampleRate;

private:
    SpeakerSignal& signal_;
    std::function<void()> onQueued_;
    Samples silentFrames_ = 0;
};

}  // namespace glacius::host
