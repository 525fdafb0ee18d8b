// The speaker's signal: pitch, level, band limit, clean edges, no offset.
#include "platform/speaker_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/operation_gate.h"
#include "platform/speaker.h"

namespace glacius::platform {
namespace {

SoundEntry tone(double hz, Samples start, Samples end) {
    return SoundEntry{SoundEntry::Kind::Tone, hz, start, end, end};
}

std::vector<float> render(const std::vector<SoundEntry>& entries, Samples count) {
    SpeakerSignal signal;
    for (const SoundEntry& e : entries) signal.queued(e);
    std::vector<float> out(static_cast<std::size_t>(count));
    signal.render(out);
    return out;
}

// From the rising zero crossings, placed between samples by interpolation.
double frequencyByZeroCrossings(const std::vector<float>& x, std::size_t from, std::size_t to) {
    std::vector<double> crossings;
    for (std::size_t n = from + 1; n < to; ++n)
        if (x[n - 1] < 0.0F && x[n] >= 0.0F)
            crossings.push_back(static_cast<double>(n - 1) + x[n - 1] / (x[n - 1] - x[n]));
    if (crossings.size() < 2) return 0.0;
    return static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings.front()) * kSampleRate;
}

// The level of `x` at `hz`, in dB, under a Blackman-Harris window.
double levelAt(const std::vector<float>& x, std::size_t from, std::size_t n, double hz) {
    double re = 0.0;
    double im = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRate;
        re += w * x[from + i] * std::cos(phase);
        im -= w * x[from + i] * std::sin(phase);
    }
    return 10.0 * std::log10(re * re + im * im + 1e-30);
}

double maxAbs(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float m = 0.0F;
    for (std::size_t i = from; i < to; ++i) m = std::max(m, std::abs(x[i]));
    return m;
}

double maxStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float m = 0.0F;
    for (std::size_t i = from + 1; i < to; ++i) m = std::max(m, std::abs(x[i] - x[i - 1]));
    return m;
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(SpeakerSignal, PitchMeasuredOnTheRenderedSignal) {
    for (const double hz : {37.0, 440.0, 8500.0}) {
        const std::vector<float> x = render({tone(hz, 0, 96000)}, 96000);
        EXPECT_NEAR(frequencyByZeroCrossings(x, 4800, 91200), hz, hz * 2e-4) << hz;
    }
}

TEST(SpeakerSignal, ATonePeaksNearMinusTwelveDecibels) {
    const std::vector<float> x = render({tone(440, 0, 48000)}, 48000);
    const double peak = 20.0 * std::log10(maxAbs(x, 0, x.size()));
    EXPECT_GT(peak, -13.0);
    EXPECT_LT(peak, -11.0);
}

// An 8.5 kHz square has odd harmonics at 25.5, 42.5, 59.5 kHz ...; sampled
// plainly they fold back to 22.5, 5.5, 11.5 kHz ... at -14 dB and less.
TEST(SpeakerSignal, TheHarmonicsOfAHighToneDoNotFoldBackIntoTheAudibleBand) {
    const std::vector<float> x = render({tone(8500, 0, 48000)}, 48000);
    const std::size_t from = 4800;
    const std::size_t n = 32768;
    const double fundamental = levelAt(x, from, n, 8500);
    double worst = -1000.0;
    for (int k = 3; k < 60; k += 2) {
        double alias = std::fmod(k * 8500.0, kSampleRate);
        if (alias > kSampleRate / 2.0) alias = kSampleRate - alias;
        if (alias < 20000.0) worst = std::max(worst, levelAt(x, from, n, alias));
    }
    EXPECT_GT(fundamental - worst, 50.0);
}

TEST(SpeakerSignal, NoClickWhereAToneStartsOrStops) {
    // 100 Hz, starting high at 1000: its edges fall every 240 samples, and it
    // stops 60 samples after one, so the fades hold no edge of the square.
    const Samples start = 1000;
    const Samples end = start + 4800 + 60;
    const std::vector<float> x = render({tone(100, start, end)}, 8000);
    const auto fade = static_cast<std::size_t>(SpeakerSignal::kRamp + SpeakerSignal::kLookahead);
    // A plain step to the tone's level would jump 0.21 in one sample; the
    // steepest a raised cosine over 48 samples gets is 0.007.
    EXPECT_LT(maxStep(x, start - 20, start + fade), 0.01);
    EXPECT_LT(maxStep(x, end - 20, end + fade), 0.01);
    EXPECT_GT(maxStep(x, start, end), 0.1);  // the square's own edges are steep
}

TEST(SpeakerSignal, AStopSilencesWithinTheFade) {
    SpeakerSignal signal;
    signal.queued(tone(440, 0, 48000));
    signal.stoppedAt(10000);
    std::vector<float> x(20000);
    signal.render(x);
    EXPECT_GT(maxAbs(x, 9000, 10000), 0.2);
    // What is left after the fade is the DC blocker settling: far below hearing.
    EXPECT_LT(maxAbs(x, 10000 + SpeakerSignal::kRamp + SpeakerSignal::kLookahead, x.size()), 0.01);
}

TEST(SpeakerSignal, HasNoOffsetEvenForAToneShorterThanHalfItsPeriod) {
    // 37 Hz for 247 samples: a single positive half wave, cut short.
    for (const SoundEntry& e : {tone(37, 100, 347), tone(440, 100, 48000), tone(3000, 100, 12345)}) {
        const std::vector<float> x = render({e}, 3 * 48000);
        double sum = 0.0;
        for (const float v : x) sum += v;
        EXPECT_LT(std::abs(sum / static_cast<double>(x.size())), 2e-5) << e.frequency;
    }
}

TEST(SpeakerSignal, NoGapInsideALegatoRunButOneBetweenNormalNotes) {
    for (const Articulation articulation : {Articulation::Legato, Articulation::Normal}) {
        CountingGate gate;
        Speaker speaker(gate);
        SpeakerRecord record;
        speaker.addSink(record);
        speaker.play(articulation == Articulation::Legato ? "t120l16mlo4cdefgab" : "t120l16mno4cdefgab");
        const std::vector<float> x = render(record.entries, record.entries.back().end + 1000);
        double lowest = 1.0;
        for (auto at = static_cast<std::size_t>(record.entries.front().start + 100);
             at + 96 < static_cast<std::size_t>(record.entries.back().soundEnd); at += 24)
            lowest = std::min(lowest, rms(x, at, at + 96));
        if (articulation == Articulation::Legato) {
            EXPECT_GT(lowest, 0.8 * SpeakerSignal::kLevel);
        } else {
            EXPECT_LT(lowest, 0.1 * SpeakerSignal::kLevel);
        }
    }
}

TEST(SpeakerSignal, RendersTheSameInPiecesAsInOne) {
    const std::vector<SoundEntry> entries = {tone(1234.5, 10, 3000), tone(8500, 3000, 5000), tone(37, 7000, 7200)};
    const std::vector<float> whole = render(entries, 10000);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{513}}) {
        SpeakerSignal signal;
        for (const SoundEntry& e : entries) signal.queued(e);
        std::vector<float> pieces(whole.size());
        for (std::size_t at = 0; at < pieces.size(); at += piece)
            signal.render(std::span(pieces.data() + at, std::min(piece, pieces.size() - at)));
        EXPECT_EQ(pieces, whole) << piece;
    }
}

TEST(SpeakerSignal, HoldGoesOnSoundingWithoutMovingOn) {
    SpeakerSignal signal;
    signal.queued(tone(1000, 0, 4800));
    std::vector<float> x(1000);
    signal.render(x);
    EXPECT_EQ(signal.position(), 1000);
    std::vector<float> held(500);
    signal.hold(held);
    EXPECT_EQ(signal.position(), 1000);
    EXPECT_GT(rms(held, 0, held.size()), 0.8 * SpeakerSignal::kLevel);
    signal.skip(3700);
    EXPECT_EQ(signal.position(), 4700);
    std::vector<float> rest(2000);
    signal.render(rest);
    EXPECT_GT(rms(rest, 0, 50), 0.5 * SpeakerSignal::kLevel);  // the last 100 samples of the tone
    EXPECT_LT(maxAbs(rest, 200, rest.size()), 0.01);
}

// A skip over a long silence (an audio device that rested) moves on at once,
// and what follows sounds as it would after rendering the silence through:
// the tone's start, and a tone that ends within the skip fading out whole.
TEST(SpeakerSignal, SkippingSilenceRendersTheSameAsRenderingIt) {
    const Samples later = 10 * kSampleRate;
    const std::vector<SoundEntry> entries = {tone(523.25, 100, 2000), tone(880, later + 300, later + 3000)};
    for (const Samples skipTo : {Samples{1000}, Samples{2010}, Samples{30000}, later, later + 299}) {
        SCOPED_TRACE(skipTo);
        SpeakerSignal through;
        SpeakerSignal skipped;
        for (const SoundEntry& e : entries) {
            through.queued(e);
            skipped.queued(e);
        }
        std::vector<float> first(500);
        through.render(first);
        skipped.render(first);
        std::vector<float> passed(static_cast<std::size_t>(skipTo - 500));
        through.render(passed);
        skipped.skip(skipTo - 500);
        ASSERT_EQ(skipped.position(), skipTo);
        std::vector<float> a(4000);
        std::vector<float> b(4000);
        through.render(a);
        skipped.render(b);
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6F) << i;
    }
}

}  // namespace
}  // namespace glacius::platform
