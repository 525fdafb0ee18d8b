// The speaker's signal against a plain renderer of the same sound that makes
// every sample the same way, one at a time: random timelines of tones (long,
// short, legato, cut off, too high to hear), rendered, held and skipped in
// random pieces, must come out bit for bit the same. And WAV samples against
// the C library's rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

#include "formats/wav_writer.h"
#include "platform/band_limited_step.h"
#include "platform/speaker_signal.h"

namespace glacius::platform {
namespace {

using namespace glacius::formats;

namespace step = band_limited_step;

// One sample at a time through a ring of 64: the square's edges as
// band-limited steps, the fade, the DC blocker.
class PlainSignal {
public:
    // A tone with no heard part or an inaudible frequency is dropped here, so it leaves silence.
    // The others wait in commands_ until the next render.
    void queued(const SoundEntry& e) {
        if (e.soundEnd <= e.start || e.frequency <= 0.0 || e.frequency >= SpeakerSignal::kHighestAudible) return;
        commands_.push_back({false, {e.start, e.soundEnd, e.frequency}});
    }
    void stoppedAt(Samples at) { commands_.push_back({true, {at, at, 0.0}}); }

    // With advance false samples are still made, but the timeline stands still: that is a hold.
    // State carries over between calls, so pieces join without a seam.
    void render(std::vector<float>& out, bool advance) {
        // Commands run in the order they came, so a stop cuts only the tones queued before it.
        for (const Command& c : commands_) {
            if (!c.stop) {
                spans_.push_back(c.span);
                continue;
            }
            while (!spans_.empty() && spans_.back().start >= c.span.start) spans_.pop_back();
            // With tones at 0 to 400, 450 to 900 and 950 to 1200, a stop at 500 drops the last and
            // ends the second at 500. Dropping from the back relies on spans_ being in order of
            // start.
            for (Span& s : spans_) s.end = std::min(s.end, c.span.start);
        }
        commands_.clear();
        if (!started_) {
            started_ = true;
            // An edge also changes the kHalf samples before it, so samples are made that far ahead
            // of the output. After these and one more, the first output reads slot 0.
            for (int i = 0; i < step::kHalf; ++i) makeSample(true);
        }
        for (float& o : out) {
            makeSample(advance);
            const std::size_t at = (ring_ - step::kHalf - 1) & 63;
            const auto x = static_cast<double>(sum_[at] * gain_[at] * SpeakerSignal::kLevel);
            // Slots are added to, not overwritten, so one must be empty before the ring comes
            // round to it again.
            sum_[at] = 0.0F;
            // A one-pole high-pass at about 2 Hz. It needs the previous input, so dcIn_ changes
            // only afterwards.
            dcOut_ = x - dcIn_ + (1.0 - 2.0 * std::numbers::pi * 2.0 / kSampleRate) * dcOut_;
            dcIn_ = x;
            o = static_cast<float>(dcOut_);
        }
    }

private:
    struct Span {
        Samples start, end;
        double frequency;
    };
    struct Command {
        bool stop;
        Span span;
    };

    // Makes the newest sample: first the edges passed since the last one, then the tone and fade
    // that hold now, then the plain square level.
    void makeSample(bool advance) {
        while (!spans_.empty() && spans_.front().end <= generated_) spans_.pop_front();
        const bool sounding = !spans_.empty() && spans_.front().start <= generated_;
        if (running_) {
            double p = phase_ + increment_;
            for (;;) {
                // The square is high for phases 0 to 0.5 and low from 0.5 to 1, so the level tells
                // which edge comes next.
                const double edge = level_ > 0.0F ? 0.5 : 1.0;
                if (p < edge) break;
                level_ = -level_;
                // How long ago the edge fell, as a fraction of a sample, picks the table row.
                // Phase 0.45 plus 0.1 passes 0.5 by 0.05, half a sample ago, so row is kPhases /
                // 2.
                const double row = (p - edge) / increment_ * step::kPhases;
                // The clamp keeps r + 1 within the table when the fraction comes out as a full
                // sample.
                const int r = std::clamp(static_cast<int>(row), 0, step::kPhases - 1);
                const auto w = static_cast<float>(row - r);
                const step::Row& a = step::rows()[r];
                const step::Row& b = step::rows()[r + 1];
                for (std::size_t j = 0; j < step::kTaps; ++j)
                    sum_[(ring_ - step::kHalf + j) & 63] += 2.0F * level_ * (a[j] + w * (b[j] - a[j]));
                if (edge == 1.0) p -= 1.0;
            }
            phase_ = p;
        }
        if (sounding) {
            // The phase restarts only from silence. A tone that follows directly, or begins during
            // a fade, changes the increment alone, and the wave runs on unbroken.
            if (!running_) {
                running_ = true;
                phase_ = 0.0;
                level_ = 1.0F;
            }
            increment_ = spans_.front().frequency / kSampleRate;
            envelope_ = std::min(envelope_ + 1, SpeakerSignal::kRamp);
        } else if (envelope_ > 0) {
            // The square keeps running at its last frequency while it fades; only at envelope 0
            // does it stop.
            --envelope_;
        } else {
            running_ = false;
        }
        // Added, because edges may already have put their corrections in this slot.
        sum_[ring_ & 63] += running_ ? level_ : 0.0F;
        // A raised cosine: envelope 0 gives gain 0, half of kRamp gives 0.5, kRamp gives 1.
        gain_[ring_ & 63] =
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * envelope_ / SpeakerSignal::kRamp));
        ++ring_;
        if (advance) ++generated_;
    }

    std::vector<Command> commands_;
    std::deque<Span> spans_;
    bool started_ = false;
    Samples generated_ = 0;
    // Counts samples made, held ones included, so it runs ahead of generated_ after a hold.
    std::size_t ring_ = 0;
    std::array<float, 64> sum_{};
    std::array<float, 64> gain_{};
    double phase_ = 0.0, increment_ = 0.0, dcIn_ = 0.0, dcOut_ = 0.0;
    float level_ = 1.0F;
    bool running_ = false;
    int envelope_ = 0;
};

class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // n must be at least 1. Taking the remainder directly avoids the standard distributions, whose
    // results may differ between libraries.
    Samples below(Samples n) { return static_cast<Samples>(engine_() % static_cast<std::uint64_t>(n)); }
    bool oneIn(Samples n) { return below(n) == 0; }
    double frequency() {
        static constexpr double kSome[] = {37.0, 8500.0, 12000.0, 19999.0, 20000.0, 30000.0, 375.0, 6000.0};
        if (oneIn(4)) return kSome[below(8)];
        return 40.0 + static_cast<double>(engine_() % 400000) / 100.0;  // 40 Hz .. 4 kHz
    }

private:
    std::mt19937_64 engine_;
};

TEST(SpeakerSignalAgainstAPlainRenderer, RandomTimelinesInRandomPiecesAreTheSameBitForBit) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Dice random(seed);
        SpeakerSignal signal;
        PlainSignal plain;
        Samples queuedTo = random.below(3000);  // where the next tone may start
        Samples position = 0;
        for (int piece = 0; piece < 300; ++piece) {
            // Tones come ahead of the output, as the speaker queues them:
            // back to back, after a gap, short ones, and now and then a stop.
            while (queuedTo < position + 30000) {
                const Samples start = queuedTo + (random.oneIn(3) ? 0 : random.below(4000));
                const Samples length = random.oneIn(5) ? 1 + random.below(60) : 1 + random.below(20000);
                // The heard part is at least 1 sample and may leave a silent tail: start 1000,
                // length 600, heard 400 sounds until 1400, and the next tone starts at 1600 or
                // later.
                const Samples heard = length - (random.oneIn(3) ? random.below(length) : 0);
                const SoundEntry e{SoundEntry::Kind::Tone, random.frequency(), start, start + heard, start + length};
                signal.queued(e);
                plain.queued(e);
                queuedTo = start + length;
                if (random.oneIn(12)) {
                    // Both renderers work ahead of the output, so the stop is placed at least 40
                    // samples past the position.
                    const Samples at = std::max(position + 40, start + random.below(length));
                    signal.stoppedAt(at);
                    plain.stoppedAt(at);
                    // No later tone may start before the stop, which keeps the starts in order.
                    queuedTo = std::max(queuedTo, at);
                }
            }
            // Pieces are at most 9000 samples, well inside the 30000 queued ahead.
            std::vector<float> fast(static_cast<std::size_t>(1 + random.below(random.oneIn(4) ? 9000 : 600)));
            std::vector<float> slow(fast.size());
            const Samples kind = random.below(10);
            if (kind == 0) {  // held: the timeline stands
                signal.hold(fast);
                plain.render(slow, false);
            } else if (kind == 1) {  // skipped: no output, the same state after
                signal.skip(static_cast<Samples>(fast.size()));
                // The plain renderer makes the skipped samples and the result is ignored; a
                // difference in state shows in the pieces that follow.
                plain.render(slow, true);
                position += static_cast<Samples>(fast.size());
                continue;
            } else {
                signal.render(fast);
                plain.render(slow, true);
                position += static_cast<Samples>(fast.size());
            }
            // Comparing bytes also tells 0.0 from -0.0, which == would not.
            ASSERT_EQ(std::memcmp(fast.data(), slow.data(), fast.size() * sizeof(float)), 0)
                << "seed " << seed << ", piece " << piece << " of " << fast.size() << " samples ending at " << position;
            ASSERT_EQ(signal.position(), position);
        }
    }
}

TEST(WavSamples, RoundHalfAwayFromZeroAndClipAsTheLibraryDoes) {
    std::vector<float> in;
    // Every half between two samples and its neighbours, the ends, beyond them.
    for (int k = -32768; k <= 32767; ++k) {
        // Scaled back by 32767 this lands at or next to a tie, and the neighbouring floats probe
        // either side of it.
        const float half = (static_cast<float>(k) + 0.5F) / 32767.0F;
        in.insert(in.end(),
                  {half, std::nextafter(half, 2.0F), std::nextafter(half, -2.0F), static_cast<float>(k) / 32767.0F});
    }
    // Clipping comes before scaling, so 1.5 gives 32767 and -7 gives -32767, never -32768.
    in.insert(in.end(), {0.0F, -0.0F, 1.0F, -1.0F, 1.5F, -7.0F, 1e-30F, -1e-30F});
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> any(-1.1F, 1.1F);
    for (int i = 0; i < 200000; ++i) in.push_back(any(engine));

    std::vector<std::int16_t> out(in.size());
    WavWriter::toPcm(in.data(), out.data(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // lround takes ties away from zero whatever the rounding mode: 2.5 becomes 3 and -2.5
        // becomes -3.
        const auto expected = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0F, 1.0F) * 32767.0F));
        ASSERT_EQ(out[i], expected) << "at " << i << ": " << in[i];
    }
    // The pieces that do not fill a vector go the same way.
    std::vector<std::int16_t> odd(in.size());
    // Ten calls of 7 samples, starting at 0, 7 and so on to 63, must match the single long call.
    for (std::size_t at = 0; at < 64; at += 7) WavWriter::toPcm(in.data() + at, odd.data() + at, 7);
    EXPECT_TRUE(std::equal(odd.begin(), odd.begin() + 63, out.begin()));
}

}  // namespace
}  // namespace glacius::platform
