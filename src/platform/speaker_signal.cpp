#include "platform/speaker_signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/band_limited_step.h"

namespace glacius::platform {

namespace {

namespace step = band_limited_step;
static_assert(step::kHalf == SpeakerSignal::kLookahead);

// The high-pass of the DC blocker: a pole at 2 Hz.
const double kDcPole = 1.0 - 2.0 * std::numbers::pi * 2.0 / kSampleRate;

// Adds an edge of height `delta` that lies `before` samples (0..1) before
// the sample at `at`: the correction covers kHalf samples either side. No
// call inside, so the loops that use it keep their state in registers.
[[gnu::always_inline]] inline void addBandLimitedStep(float* at, const step::Row* rows, const step::Row* rises,
                                                      float delta, double before) {
    const double row = before * step::kPhases;
    const int p = std::clamp(static_cast<int>(row), 0, step::kPhases - 1);
    const auto w = static_cast<float>(row - p);
    const float* const a = rows[p].data();
    const float* const rise = rises[p].data();
    float* const first = at - step::kHalf;
    // Four taps at a time; each lane rounds as the same sum of floats would.
    using Floats4 = float __attribute__((vector_size(16)));
    const auto load = [](const float* from) {
        Floats4 v;
        std::memcpy(&v, from, sizeof v);
        return v;
    };
    for (std::size_t j = 0; j < static_cast<std::size_t>(step::kTaps); j += 4) {
        const Floats4 sum = load(first + j) + delta * (load(a + j) + w * load(rise + j));
        std::memcpy(first + j, &sum, sizeof sum);
    }
}

// The fade's gain for each envelope value 0..kRamp.
const float* fadeGains() {
    static const std::array<float, SpeakerSignal::kRamp + 1> gains = [] {
        std::array<float, SpeakerSignal::kRamp + 1> g{};
        for (int i = 0; i <= SpeakerSignal::kRamp; ++i)
            g[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / SpeakerSignal::kRamp));
        return g;
    }();
    return gains.data();
}

float fadeGain(int envelope) { return fadeGains()[envelope]; }

}  // namespace

SpeakerSignal::SpeakerSignal() : rows_(step::rows()), rises_(step::rises()) {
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

bool SpeakerSignal::silentFromHere() {
    takeCommands();
    while (!spans_.empty() && spans_.front().end <= generated_) spans_.pop_front();
    return spans_.empty() && !running_ && envelope_ == 0;
}

Samples SpeakerSignal::skipSilence(Samples most) {
    if (!started_ || running_ || envelope_ > 0 || dcIn_ != 0.0) return 0;
    while (!spans_.empty() && spans_.front().end <= generated_) spans_.pop_front();
    const Samples count = spans_.empty() ? most : std::min(most, spans_.front().start - generated_);
    // Nothing left of the last sound in the samples made but not yet output,
    // nor in the band-limited steps added ahead of the generator: they
    // would all come out as zero.
    const auto at = [](std::size_t slot) { return static_cast<std::ptrdiff_t>(slot); };
    const std::size_t made = slot_ - static_cast<std::size_t>(kLookahead);
    const auto zero = [](float x) { return x == 0.0F; };
    if (count <= 0 || !std::all_of(gain_.begin() + at(made), gain_.begin() + at(slot_), zero) ||
        !std::all_of(sum_.begin() + at(made), sum_.begin() + at(slot_ + kHalfTaps), zero))
        return 0;
    // The blocker's decay, all the way at once; the buffers start afresh.
    dcOut_ *= std::pow(kDcPole, static_cast<double>(count));
    sum_.fill(0.0F);
    gain_.fill(0.0F);
    slot_ = kHalfTaps;
    generated_ += count;
    return count;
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
    takeCommands();
    if (!started_) begin();
    while (count > 0) {
        // A long stretch of silence (the device resting) costs no rendering.
        if (const Samples skipped = skipSilence(count); skipped > 0) {
            count -= skipped;
            continue;
        }
        const auto n = static_cast<std::size_t>(std::min<Samples>(count, scratch.size()));
        generate(scratch.data(), n, true);
        count -= static_cast<Samples>(n);
    }
}

void SpeakerSignal::generate(float* out, std::size_t count, bool advanceTimeline) {
    takeCommands();
    if (!started_) begin();
    std::size_t done = 0;
    while (done < count) {
        if (slot_ + kHalfTaps >= kBufferSize) shiftBuffers();
        // Steps that fit before the buffers must move on.
        const std::size_t room = kBufferSize - kHalfTaps - slot_;
        const std::size_t most = std::min(count - done, room);
        const Steady steady = steadyRun(most, advanceTimeline);
        if (steady.length == 0) {
            step(advanceTimeline);
            out[done++] = output();
        } else if (steady.fade == Fade::Full) {
            renderTone<Fade::Full>(out + done, steady.length, advanceTimeline);
            done += steady.length;
        } else if (steady.fade == Fade::In) {
            renderTone<Fade::In>(out + done, steady.length, advanceTimeline);
            done += steady.length;
        } else if (steady.fade == Fade::Out) {
            renderTone<Fade::Out>(out + done, steady.length, advanceTimeline);
            done += steady.length;
        } else {
            renderSilence(out + done, steady.length, advanceTimeline);
            done += steady.length;
        }
    }
}

SpeakerSignal::Steady SpeakerSignal::steadyRun(std::size_t most, bool advanceTimeline) {
    const Samples m = generated_;
    while (!spans_.empty() && spans_.front().end <= m) spans_.pop_front();
    const bool sounding = !spans_.empty() && spans_.front().start <= m;
    // While the timeline stands still nothing changes; else the run ends
    // where the tone ends or the next one begins.
    const auto until = [&](Samples at) {
        return advanceTimeline ? std::min(most, static_cast<std::size_t>(at - m)) : most;
    };
    if (sounding && running_ && increment_ == spans_.front().frequency / kSampleRate) {
        if (envelope_ == kRamp) return {until(spans_.front().end), Fade::Full};
        return {std::min(until(spans_.front().end), static_cast<std::size_t>(kRamp - envelope_)), Fade::In};
    }
    // A fade out lasts until its last step, after which the square stops.
    if (!sounding && envelope_ > 0) {
        const std::size_t length = std::min(static_cast<std::size_t>(envelope_), most);
        return {spans_.empty() ? length : std::min(length, until(spans_.front().start)), Fade::Out};
    }
    if (!sounding && !running_) return {spans_.empty() ? most : until(spans_.front().start), Fade::None};
    return {0, Fade::None};
}

float SpeakerSignal::output() {
    // The sample kLookahead behind the generator is complete now.
    const std::size_t at = slot_ - static_cast<std::size_t>(kLookahead) - 1;
    const double x = static_cast<double>(sum_[at] * gain_[at] * kLevel);
    dcOut_ = x - dcIn_ + kDcPole * dcOut_;
    dcIn_ = x;
    return static_cast<float>(dcOut_);
}

// A tone with no change due but its fade: the square moves on and its edges
// are placed; as step() does it, sample by sample, in one loop.
template <SpeakerSignal::Fade kFade>
void SpeakerSignal::renderTone(float* out, std::size_t count, bool advanceTimeline) {
    float* const sum = sum_.data();
    float* const gain = gain_.data();
    const step::Row* const rows = rows_;
    const step::Row* const rises = rises_;
    const float* const gains = fadeGains();
    const float full = gains[kRamp];
    int envelope = envelope_;
    const double increment = increment_;
    double phase = phase_;
    float level = level_;
    double edge = level > 0.0F ? 0.5 : 1.0;
    double dcIn = dcIn_;
    double dcOut = dcOut_;
    std::size_t slot = slot_;
    const auto emit = [&](std::size_t i) {
        sum[slot] += level;
        if constexpr (kFade == Fade::In) {
            envelope = std::min(envelope + 1, kRamp);
            gain[slot] = gains[envelope];
        } else if constexpr (kFade == Fade::Out) {
            gain[slot] = gains[--envelope];
        } else {
            gain[slot] = full;
        }
        ++slot;
        const std::size_t at = slot - static_cast<std::size_t>(kLookahead) - 1;
        const double x = static_cast<double>(sum[at] * gain[at] * kLevel);
        dcOut = x - dcIn + kDcPole * dcOut;
        dcIn = x;
        out[i] = static_cast<float>(dcOut);
    };
    std::size_t i = 0;
    while (i < count) {
        // The samples before the next edge, in a loop of their own, so that
        // the blocker's state stays in registers.
        for (; i < count; ++i) {
            const double p = phase + increment;
            if (p >= edge) break;
            phase = p;
            emit(i);
        }
        if (i == count) break;
        // A sample with one edge or more.
        double p = phase + increment;
        for (;;) {
            if (p < edge) break;
            level = -level;
            addBandLimitedStep(sum + slot, rows, rises, 2.0F * level, (p - edge) / increment);
            if (edge == 1.0) p -= 1.0;
            edge = level > 0.0F ? 0.5 : 1.0;
        }
        phase = p;
        emit(i++);
    }
    phase_ = phase;
    level_ = level;
    envelope_ = envelope;
    dcIn_ = dcIn;
    dcOut_ = dcOut;
    slot_ = slot;
    if (advanceTimeline) generated_ += static_cast<Samples>(count);
}

// Silence with no fade left: nothing moves but the DC blocker. Once the
// samples still fading have been output, and one more (the blocker's input
// is then zero and was zero), the blocker only decays: the difference of two
// zeros adds nothing to a decay that is not zero itself, so the decay alone
// gives the same value, a multiply a sample instead of a multiply and an add.
void SpeakerSignal::renderSilence(float* out, std::size_t count, bool advanceTimeline) {
    const float* const sum = sum_.data();
    const float* const gain = gain_.data();
    std::fill_n(gain_.begin() + static_cast<std::ptrdiff_t>(slot_), count, fadeGain(0));
    // The output is kLookahead + 1 behind the slot the generator makes; the
    // slots before slot_ were made before this run, and may still fade.
    constexpr std::size_t kBehind = static_cast<std::size_t>(kLookahead) + 1;
    const std::size_t first = slot_ + 1 - kBehind;  // output i takes slot first + i
    std::size_t fading = 0;                         // outputs up to the last with a gain
    for (std::size_t k = 0; k + 1 < kBehind; ++k)
        if (gain[first + k] != 0.0F) fading = k + 1;
    double dcIn = dcIn_;
    double dcOut = dcOut_;
    const auto blocker = [&](std::size_t i) {
        const double x = static_cast<double>(sum[first + i] * gain[first + i] * kLevel);
        dcOut = x - dcIn + kDcPole * dcOut;
        dcIn = x;
        out[i] = static_cast<float>(dcOut);
    };
    std::size_t i = 0;
    // The fading samples, and one with the last of them as its input.
    for (const std::size_t end = std::min(count, fading + 1); i < end; ++i) blocker(i);
    if (i < count && dcIn == 0.0) {
        const std::size_t from = i;
        for (; i < count; ++i) {
            const double decayed = kDcPole * dcOut;
            if (decayed == 0.0) break;
            dcOut = decayed;
            out[i] = static_cast<float>(decayed);
        }
        // The input was zero throughout; only its sign is left to keep.
        if (i > from) dcIn = static_cast<double>(sum[first + i - 1] * gain[first + i - 1] * kLevel);
    }
    for (; i < count; ++i) blocker(i);
    dcIn_ = dcIn;
    dcOut_ = dcOut;
    slot_ += count;
    if (advanceTimeline) generated_ += static_cast<Samples>(count);
}

void SpeakerSignal::shiftBuffers() {
    // What the generator still adds to or has yet to output moves to the
    // front; the samples already output are cleared for reuse.
    const std::size_t from = slot_ - kHalfTaps;
    std::memmove(sum_.data(), sum_.data() + from, 2 * kHalfTaps * sizeof(float));
    std::memmove(gain_.data(), gain_.data() + from, 2 * kHalfTaps * sizeof(float));
    std::fill(sum_.begin() + 2 * kHalfTaps, sum_.end(), 0.0F);
    slot_ = kHalfTaps;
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
            addStep(slot_, 2.0F * level_, (p - edge) / increment_);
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

    sum_[slot_] += running_ ? level_ : 0.0F;
    gain_[slot_] = fadeGain(envelope_);
    ++slot_;
    if (advanceTimeline) ++generated_;
}

void SpeakerSignal::addStep(std::size_t slot, float delta, double before) {
    addBandLimitedStep(sum_.data() + slot, rows_, rises_, delta, before);
}

}  // namespace glacius::platform
