// The speaker's signal and timeline, measured. Prints figures; asserts nothing.
//  - alias level: an 8500 Hz tone's strongest component in 0-20 kHz other
//    than its fundamental, in dB below it, for our renderer and for a plain
//    sampled square;
//  - render speed: seconds of signal rendered per real second, for a busy
//    mix of tunes and tones and for a steady 8500 Hz tone;
//  - timing: how far the notes of a ten-minute tune lie from their exact
//    times, and when the foreground play returns;
//  - device pacing: how far behind the game's clock a simulated sound card
//    plays over ten minutes, when its crystal is off and its calls come late.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "host/shared/audio_pacing.h"
#include "platform/operation_gate.h"
#include "platform/speaker.h"
#include "platform/speaker_signal.h"

namespace {

using namespace glacius::platform;
using namespace glacius::host;

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The strongest component in 20 Hz - 20 kHz other than the one at `hz`, in
// dB below it, under a Blackman-Harris window (side lobes at -92 dB).
double strongestAlias(const std::vector<float>& x, double hz, double* aliasHz) {
    const std::size_t n = 65536;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = w * x[4800 + i];
    }
    fft(a);
    const double binHz = static_cast<double>(kSampleRate) / static_cast<double>(n);
    const auto fundamentalBin = static_cast<std::size_t>(std::lround(hz / binHz));
    double fundamental = 0.0;
    for (std::size_t k = fundamentalBin - 5; k <= fundamentalBin + 5; ++k)
        fundamental = std::max(fundamental, std::abs(a[k]));
    double worst = 0.0;
    for (auto k = static_cast<std::size_t>(20.0 / binHz); k < static_cast<std::size_t>(20000.0 / binHz); ++k) {
        if (k + 20 >= fundamentalBin && k <= fundamentalBin + 20) continue;  // its own window skirt
        if (std::abs(a[k]) > worst) {
            worst = std::abs(a[k]);
            *aliasHz = static_cast<double>(k) * binHz;
        }
    }
    return 20.0 * std::log10(fundamental / worst);
}

std::vector<float> renderTone(double hz, Samples count) {
    SpeakerSignal signal;
    signal.queued(SoundEntry{SoundEntry::Kind::Tone, hz, 0, count, count});
    std::vector<float> out(static_cast<std::size_t>(count));
    signal.render(out);
    return out;
}

std::vector<float> naiveSquare(double hz, Samples count) {
    std::vector<float> out(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double phase = std::fmod(static_cast<double>(i) * hz / kSampleRate, 1.0);
        out[i] = phase < 0.5 ? SpeakerSignal::kLevel : -SpeakerSignal::kLevel;
    }
    return out;
}

double renderSpeed(const std::vector<SoundEntry>& entries, Samples count) {
    SpeakerSignal signal;
    for (const SoundEntry& e : entries) signal.queued(e);
    std::vector<float> block(512);
    const auto start = std::chrono::steady_clock::now();
    for (Samples at = 0; at < count; at += static_cast<Samples>(block.size())) signal.render(block);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(count) / kSampleRate / real;
}

// Ten minutes of 1024-frame buffers (the window's) from a card `ppm` fast whose calls come
// up to `jitterMs` late; prints the lag behind the game's clock.
void pacing(double ppm, double jitterMs) {
    constexpr Samples kFrames = 1024;
    AudioPacing pace(kFrames);
    std::uint32_t random = 12345;
    Samples position = 0;
    Samples lowest = 1 << 30;
    Samples highest = -(1 << 30);
    int corrections = 0;
    const double cardRate = kSampleRate * (1.0 + ppm * 1e-6);
    for (std::int64_t buffer = 0; buffer < 10 * 60 * kSampleRate / kFrames; ++buffer) {
        random = random * 1664525U + 1013904223U;
        const double late = jitterMs * 1e-3 * (random >> 8) / double(1 << 24);
        const auto gameNow =
            static_cast<Samples>((static_cast<double>(buffer * kFrames) / cardRate + late) * kSampleRate);
        if (buffer == 0) {
            position = pace.firstPosition(gameNow);
        } else {
            const Samples change = pace.correction(gameNow, position, kFrames);
            if (change != 0) ++corrections;
            if (change > 0) position += change;
            if (change < 0) position -= std::min(-change, kFrames);
        }
        if (buffer * kFrames > kSampleRate) {
            lowest = std::min(lowest, gameNow - position);
            highest = std::max(highest, gameNow - position);
        }
        position += kFrames;
    }
    std::printf("pacing: card %+6.0f ppm, calls up to %.0f ms late: %.1f to %.1f ms behind the game, %d corrections\n",
                ppm, jitterMs, static_cast<double>(lowest) * 1000 / kSampleRate,
                static_cast<double>(highest) * 1000 / kSampleRate, corrections);
}

}  // namespace

int main() {
    const Samples second = kSampleRate;

    // Alias level.
    double ours = 0.0;
    double naive = 0.0;
    double oursAt = 0.0;
    double naiveAt = 0.0;
    ours = strongestAlias(renderTone(8500, 2 * second), 8500, &oursAt);
    naive = strongestAlias(naiveSquare(8500, 2 * second), 8500, &naiveAt);
    std::printf("alias: 8500 Hz tone, strongest other component in 0-20 kHz: %.1f dB below (at %.0f Hz)\n", ours,
                oursAt);
    std::printf("alias: the same as a plain sampled square:                  %.1f dB below (at %.0f Hz)\n", naive,
                naiveAt);
    std::vector<float> peakTone = renderTone(440, second);
    float peak = 0.0F;
    for (const float v : peakTone) peak = std::max(peak, std::abs(v));
    std::printf("level: a 440 Hz tone peaks at %.2f dBFS\n", 20.0 * std::log10(peak));

    // A busy ten minutes: the game's kind of music and effects back to back.
    CountingGate gate;
    Speaker speaker(gate);
    SpeakerRecord record;
    speaker.addSink(record);
    const char* tunes[] = {"t255l19o2gbo3dgo2gbo3dgo2gbo3dgo2gbo3dg", "t169l16mso3gabagp16bp16abo4co3bap16o4cp16",
                           "t255mll64o3gg#aa#bo4cc#dd#eff#mng16p16p8", "t185l16mso2eo1eo2d#o1d#o2eo1ebo0bo1go0g"};
    int round = 0;
    while (gate.now() < seconds(600)) {
        speaker.play(tunes[round % 4]);
        for (int hz = 8500; hz >= 3500; hz -= 500) speaker.tone(hz, 0.2);
        for (int i = 0; i < 20; ++i) speaker.tone(37, 0.1);
        ++round;
    }
    speaker.finish();
    const Samples busyLength = sampleAtOrAfter(gate.now());
    std::printf("render: a busy mix (%zu entries, %.0f s): %.0fx real time\n", record.entries.size(),
                static_cast<double>(busyLength) / kSampleRate, renderSpeed(record.entries, busyLength));
    std::printf("render: a steady 8500 Hz tone (60 s):      %.0fx real time\n",
                renderSpeed({SoundEntry{SoundEntry::Kind::Tone, 8500, 0, 60 * second, 60 * second}}, 60 * second));
    std::printf("render: silence (60 s):                    %.0fx real time\n", renderSpeed({}, 60 * second));

    // Timing over a long tune: ten minutes of notes in strings of 30, each
    // string played in the foreground after the last one ends.
    CountingGate tuneGate;
    Speaker tuneSpeaker(tuneGate);
    SpeakerRecord tuneRecord;
    tuneSpeaker.addSink(tuneRecord);
    tuneSpeaker.play("t137ml");
    const int lengths[] = {7, 3, 64, 11, 19, 51, 5, 9, 13, 1, 33, 17};
    double worstStart = 0.0;
    Nanos worstReturn = 0;
    std::size_t notes = 0;
    while (tuneGate.now() < seconds(600)) {
        std::string tune;
        std::vector<int> used;
        for (int i = 0; i < 30; ++i, ++notes) {
            const int n = lengths[notes % 12];
            tune += "cdefgab"[notes % 7];
            tune += std::to_string(n);
            used.push_back(n);
        }
        const std::size_t first = tuneRecord.entries.size();
        tuneSpeaker.play(tune);
        double at = static_cast<double>(tuneRecord.entries[first].start);
        for (std::size_t i = 0; i < used.size(); ++i) {
            worstStart = std::max(worstStart, std::abs(static_cast<double>(tuneRecord.entries[first + i].start) - at));
            at += 240.0 * kSampleRate / (used[i] * 137.0);
        }
        worstStart = std::max(worstStart, std::abs(static_cast<double>(tuneRecord.entries.back().end) - at));
        // The play returns when the string has been heard: at its exact end.
        const Nanos exactEnd = static_cast<Nanos>(std::llround(at * 1e9 / kSampleRate));
        worstReturn = std::max(worstReturn, tuneGate.now() - exactEnd);
    }
    std::printf("timing: %zu notes over %.0f s: note edges at most %.3f samples (%.1f us) from their exact times\n",
                notes, toSeconds(tuneGate.now()), worstStart, worstStart * 1e6 / kSampleRate);
    std::printf("timing: a foreground play returns at most %.1f us after its string's exact end\n",
                static_cast<double>(worstReturn) / 1000.0);
    for (const double ppm : {0.0, 200.0, -200.0, 1000.0, -1000.0}) pacing(ppm, 3.0);
    pacing(0.0, 0.0);
    return 0;
}
