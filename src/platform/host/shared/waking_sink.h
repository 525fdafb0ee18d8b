// The speaker's signal as the sink the speaker feeds, with a call whenever a
// sound is laid on the timeline: a sound device or a page that rests while
// nothing sounds goes on by it.
#pragma once

#include <functional>
#include <utility>

#include "platform/speaker.h"
#include "platform/speaker_signal.h"

namespace glacius::platform {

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

private:
    SpeakerSignal& signal_;
    std::function<void()> onQueued_;
};

}  // namespace glacius::platform
