/*
 * Pairs each tone's request with the hand-over of the buffer that holds its first sample, and sums
 * up the waits. The game's side appends requests in queued, the audio thread takes them off in
 * handedOver, and report reads the results; one mutex guards what they share. The callback holds a
 * bare pointer to the probe, so the destructor must clear it.
 */
#include "app/probes/latency_probe.h"

#include <algorithm>
#include <utility>

namespace glacius::app::probes {

LatencyProbe::LatencyProbe(const platform::Machine& machine, host::sdl::AudioDevice& audio,
                           std::function<platform::Nanos()> gameClock)
    : machine_(machine), audio_(audio), gameClock_(std::move(gameClock)) {
    audio_.setHandOver([this](platform::Samples first, platform::Samples end) { handedOver(first, end); });
}

// The audio thread lets go of the probe before it goes.
LatencyProbe::~LatencyProbe() { audio_.setHandOver({}); }

void LatencyProbe::queued(const platform::SoundEntry& entry) {
    if (entry.kind == platform::SoundEntry::Kind::Rest || entry.frequency <= 0) return;
    const platform::Nanos now = machine_.now();
    if (entry.start > platform::sampleAtOrAfter(now) + 1) return;  // queued behind others
    const std::lock_guard<std::mutex> lock(mutex_);
    // With 4096 requests waiting, further ones are dropped, which bounds the queue when no buffer
    // is handed over.
    if (asked_.size() < 4096) asked_.push_back({entry.start, now});
}

void LatencyProbe::handedOver(platform::Samples first, platform::Samples end) {
    const platform::Nanos now = gameClock_();
    const std::lock_guard<std::mutex> lock(mutex_);
    // A request at or past `end` stays in the queue for a later buffer.
    while (!asked_.empty() && asked_.front().start < end) {
        if (asked_.front().start >= first) {
            latencies_.push_back(now - asked_.front().at);
            played_.push_back(now + (asked_.front().start - first) * platform::kNanosPerSecond / platform::kSampleRate -
                              asked_.front().at);
        } else
            ++lost_;  // its start was skipped
        asked_.pop_front();
    }
}

void LatencyProbe::report(std::ostream& out) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Both lists grow together, so this check also covers played_ below.
    if (latencies_.empty()) {
        out << "glacius: audio latency not measured (no tone started)\n";
        return;
    }
    std::sort(latencies_.begin(), latencies_.end());
    std::sort(played_.begin(), played_.end());
    const auto ms = [](platform::Nanos t) { return static_cast<double>(t) / 1e6; };
    // Of an even count this takes the upper middle value: of four, the third.
    out << "glacius: audio latency median " << ms(latencies_[latencies_.size() / 2]) << " ms, largest "
        << ms(latencies_.back()) << " ms, over " << latencies_.size() << " tones (" << lost_
        << " lost their start); to its place in the buffer median " << ms(played_[played_.size() / 2])
        << " ms, largest " << ms(played_.back()) << " ms\n";
}

}  // namespace glacius::app::probes
