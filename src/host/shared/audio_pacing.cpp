#include "host/shared/audio_pacing.h"

#include <algorithm>
#include <cmath>

#include "platform/speaker_signal.h"

namespace glacius::host {

namespace {
// The weight of one buffer in the smoothed error: about 32 buffers (a third
// of a second) make up the average.
constexpr double kSmoothing = 1.0 / 32.0;
}  // namespace

Samples AudioPacing::correction(Samples gameNow, Samples position, Samples frames) {
    const Samples target = gameNow - latency_;
    const Samples error = position - target;
    // An error this large (a stall, a late start) is put right at once.
    const Samples jump = 4 * latency_;
    if (error > jump || error < -jump) {
        smoothed_ = 0.0;
        holdOwed_ = 0;
        if (error < 0) return -error;
        holdOwed_ = error;
    } else if (holdOwed_ == 0) {
        smoothed_ += kSmoothing * (static_cast<double>(error) - smoothed_);
        if (smoothed_ > static_cast<double>(kToleranceAhead) || smoothed_ < -static_cast<double>(kToleranceBehind)) {
            const auto amount = static_cast<Samples>(std::llround(smoothed_));
            smoothed_ -= static_cast<double>(amount);
            if (amount < 0) return -amount;
            holdOwed_ = amount;
        }
    }
    // Whatever the average says, the buffer must not reach past what the
    // game has settled: a card that runs very fast (SDL's disk driver takes
    // its buffers 6.7% fast) would otherwise cut the start off tones.
    const Samples reach = position + frames + SpeakerSignal::kLookahead - gameNow;
    if (reach > holdOwed_) holdOwed_ = reach;
    if (holdOwed_ > 0) {
        const Samples hold = std::min(holdOwed_, frames);
        holdOwed_ -= hold;
        return -hold;
    }
    return 0;
}

std::size_t AudioPacing::pull(SpeakerSignal& signal, Samples gameNow, Samples frames, bool first,
                              std::span<float> out) {
    if (first) {
        signal.startAt(firstPosition(gameNow));
        return 0;
    }
    const Samples change = correction(gameNow, signal.position(), frames);
    if (change > 0) signal.skip(change);
    if (change >= 0) return 0;
    const std::size_t held = std::min(static_cast<std::size_t>(std::min<Samples>(-change, frames)), out.size());
    signal.hold(out.first(held));
    return held;
}

}  // namespace glacius::host
