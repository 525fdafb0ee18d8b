/*
 * Fills the sound node's buffer on request: the pacing supplies any held samples first, the signal
 * renders the rest, and the counters and the sink are then updated.
 */
#include "host/web/web_audio.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace glacius::host::web {

const float* WebAudio::fill(int frames, Nanos gameNow) {
    out_.resize(static_cast<std::size_t>(std::max(frames, 0)));
    const Samples before = signal_.position();
    const bool first = delivered_ == 0;
    const std::size_t done = pacing_.pull(signal_, sampleAtOrBefore(gameNow), frames, first, std::span(out_));
    // The first buffer's jump to the game's clock is not counted as skipped sound.
    if (!first) skipped_ += std::max<Samples>(0, signal_.position() - before);
    held_ += static_cast<std::int64_t>(done);
    signal_.render(std::span(out_.data() + done, out_.size() - done));
    bool silent = true;
    for (float& x : out_) {
        const float level = std::abs(x);
        peak_ = std::max(peak_, level);
        if (level * 32767.0F >= 1.0F) ++sounding_;
        // What would be 0 as a 16-bit sample: the card's own silence after it
        // makes no step.
        if (level * 32767.0F >= 0.5F) silent = false;
        // Volume comes after the measuring, so a muted sound still counts as sounding.
        x = std::clamp(x * volume_, -1.0F, 1.0F);
    }
    sink_.handedOver(frames, silent);
    delivered_ += frames;
    return out_.data();
}

}  // namespace glacius::host::web
