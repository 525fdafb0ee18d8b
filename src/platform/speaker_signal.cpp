#include "platform/speaker_signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace glacius::platform {

namespace {

constexpr int kHalf = static_cast<int>(SpeakerSignal::kLookahead);  // taps each side of an edge
constexpr int kTaps = 2 * kHalf;
constexpr int kPhases = 128;  // table rows per sample; between them, linear interpolation

// The band limit: a sinc low-pass at 0.46 of the sample rate (22 kHz) under
// a Kaiser window of beta 8 (about 80 dB down in the stop band, which begins
// near 26 kHz: above it nothing can fold back below 20 kHz).
constexpr double kCutoff = 0.46;
constexpr double kBeta = 8.0;

// The high-pass of the DC blocker: a pole at 2 Hz.
const double kDcPole = 1.0 - 2.0 * std::numbers::pi * 2.0 / kSampleRate;

double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

double kernel(double x) {
    const double r = x / kHalf;
    if (r <= -1.0 || r >= 1.0) return 0.0;
    const double window = besselI0(kBeta * std::sqrt(1.0 - r * r)) / besselI0(kBeta);
    const double a = 2.0 * kCutoff * x;
    const double sinc = a == 0.0 ? 1.0 : std::sin(std::numbers::pi * a) / (std::numbers::pi * a);
    return 2.0 * kCutoff * sinc * window;
}

// For an edge that lies `d` (0..1) samples before the sample the generator
// has just made, row [d * kPhases] holds, for the kTaps samples from kHalf
// before that sample on, the band-limited step minus the plain step.
struct StepTable {
    std::array<std::array<float, kTaps>, kPhases + 1> rows{};

    StepTable() {
        // The running integral of the kernel from -kHalf, on a grid of
        // kPhases points a sample, by Simpson's rule on each grid step.
        constexpr int kPoints = kTaps * kPhases + 1;
        std::vector<double> integral(kPoints, 0.0);
        const double h = 1.0 / kPhases;
        for (int i = 1; i < kPoints; ++i) {
            const double x0 = -kHalf + (i - 1) * h;
            integral[static_cast<std::size_t>(i)] =
                integral[static_cast<std::size_t>(i - 1)] +
                h / 6.0 * (kernel(x0) + 4.0 * kernel(x0 + h / 2.0) + kernel(x0 + h));
        }
        const double total = integral.back();
        for (int p = 0; p <= kPhases; ++p) {
            for (int j = 0; j < kTaps; ++j) {
                // x = (j - kHalf) + d: where sample j lies from the edge.
                const int index = j * kPhases + p;
                // The plain step goes by the tap, not by x: for d in [0, 1) sample j
                // lies after the edge exactly when j >= kHalf, and keeping to that at
                // d = 1 too leaves no jump between neighbouring rows.
                const double step = j >= kHalf ? 1.0 : 0.0;
                const double value = index < kPoints ? integral[static_cast<std::size_t>(index)] / total : 1.0;
                rows[static_cast<std::size_t>(p)][static_cast<std::size_t>(j)] = static_cast<float>(value - step);
            }
        }
    }
};

const StepTable& stepTable() {
    static const StepTable table;
    return table;
}

float fadeGain(int envelope) {
    static const std::array<float, SpeakerSignal::kRamp + 1> gains = [] {
        std::array<float, SpeakerSignal::kRamp + 1> g{};
        for (int i = 0; i <= SpeakerSignal::kRamp; ++i)
            g[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / SpeakerSignal::kRamp));
        return g;
    }();
    return gains[static_cast<std::size_t>(envelope)];
}

}  // namespace

SpeakerSignal::SpeakerSignal() {
    (void)stepTable();
    incoming_.reserve(64);
    taken_.reserve(64);
}

void SpeakerSignal::queued(const SoundEntry& entry) {
    if (entry.soundEnd <= entry.start || entry.frequency <= 0.0 || entry.frequency >= kHighestAudible) return;
    const std::lock_guard lock(mutex_);
    incoming_.push_back(Command{false, Span{entry.start, entry.soundEnd, entry.frequency}});
}

void SpeakerSignal::stoppedAt(Samples at) {
    const std::lock_guard lock(mutex_);
    incoming_.push_back(Command{true, Span{at, at, 0.0}});
}

void SpeakerSignal::takeCommands() {
    {
        const std::lock_guard lock(mutex_);
        if (incoming_.empty()) return;
        std::swap(incoming_, taken_);
    }
    for (const Command& command : taken_) {
        if (!command.stop) {
            spans_.push_back(command.span);
            continue;
        }
        const Samples at = command.span.start;
        while (!spans_.empty() && spans_.back().start >= at) spans_.pop_back();
        for (Span& span : spans_) span.end = std::min(span.end, at);
    }
    taken_.clear();
}

void SpeakerSignal::startAt(Samples position) {
    if (!started_) start_ = position;
}

void SpeakerSignal::begin() {
    // Fill the lookahead: the generator runs kLookahead samples ahead of the
    // output.
    started_ = true;
    generated_ = start_;
    for (Samples i = 0; i < kLookahead; ++i) step(true);
}

void SpeakerSignal::render(std::span<float> out) { generate(out.data(), out.size(), true); }

void SpeakerSignal::hold(std::span<float> out) { generate(out.data(), out.size(), false); }

void SpeakerSignal::skip(Samples count) {
    std::array<float, 256> scratch;
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<Samples>(count, scratch.size()));
        generate(scratch.data(), n, true);
        count -= static_cast<Samples>(n);
    }
}

void SpeakerSignal::generate(float* out, std::size_t count, bool advanceTimeline) {
    takeCommands();
    if (!started_) begin();
    for (std::size_t i = 0; i < count; ++i) {
        step(advanceTimeline);
        // The sample kLookahead behind the generator is complete now.
        const std::size_t at = (ring_ - static_cast<std::size_t>(kLookahead) - 1) & (kRingSize - 1);
        const double x = static_cast<double>(sum_[at] * gain_[at] * kLevel);
        sum_[at] = 0.0F;
        gain_[at] = 0.0F;
        dcOut_ = x - dcIn_ + kDcPole * dcOut_;
        dcIn_ = x;
        out[i] = static_cast<float>(dcOut_);
    }
}

void SpeakerSignal::step(bool advanceTimeline) {
    const Samples m = generated_;
    while (!spans_.empty() && spans_.front().end <= m) spans_.pop_front();
    const bool sounding = !spans_.empty() && spans_.front().start <= m;

    // The square over the last sample interval: its edges, each a
    // band-limited step at its fractional time.
    if (running_) {
        double p = phase_ + increment_;
        for (;;) {
            const double edge = level_ > 0.0F ? 0.5 : 1.0;
            if (p < edge) break;
            level_ = -level_;
            addStep(2.0F * level_, (p - edge) / increment_);
            if (edge == 1.0) p -= 1.0;
        }
        phase_ = p;
    }

    if (sounding) {
        if (!running_) {
            // A tone out of silence starts high at phase 0, under the fade.
            running_ = true;
            phase_ = 0.0;
            level_ = 1.0F;
        }
        // A tone that follows another keeps its phase: no click at the change.
        increment_ = spans_.front().frequency / kSampleRate;
        envelope_ = std::min(envelope_ + 1, kRamp);
    } else if (envelope_ > 0) {
        --envelope_;
    } else {
        running_ = false;
    }

    const std::size_t at = ring_ & (kRingSize - 1);
    sum_[at] += running_ ? level_ : 0.0F;
    gain_[at] = fadeGain(envelope_);
    ++ring_;
    if (advanceTimeline) ++generated_;
}

void SpeakerSignal::addStep(float delta, double before) {
    // The edge lies `before` samples (0..1) before the sample being made,
    // which sits at ring_; the correction covers kHalf samples either side.
    const double row = before * kPhases;
    const int p = std::clamp(static_cast<int>(row), 0, kPhases - 1);
    const auto w = static_cast<float>(row - p);
    const auto& a = stepTable().rows[static_cast<std::size_t>(p)];
    const auto& b = stepTable().rows[static_cast<std::size_t>(p + 1)];
    const std::size_t first = ring_ - static_cast<std::size_t>(kHalf);
    for (std::size_t j = 0; j < static_cast<std::size_t>(kTaps); ++j) {
        const float r = a[j] + w * (b[j] - a[j]);
        sum_[(first + j) & (kRingSize - 1)] += delta * r;
    }
}

}  // namespace glacius::platform
