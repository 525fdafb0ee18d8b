#include "platform/band_limited_step.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace glacius::platform::band_limited_step {

namespace {

// The band limit: a sinc low-pass at 0.46 of the sample rate (22 kHz) under
// a Kaiser window of beta 8 (about 80 dB down in the stop band, which begins
// near 26 kHz: above it nothing can fold back below 20 kHz).
constexpr double kCutoff = 0.46;
constexpr double kBeta = 8.0;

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

struct StepTable {
    std::array<Row, kPhases + 1> rows{};
    std::array<Row, kPhases> rises{};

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
        for (std::size_t p = 0; p < kPhases; ++p)
            for (std::size_t j = 0; j < kTaps; ++j) rises[p][j] = rows[p + 1][j] - rows[p][j];
    }
};

const StepTable& table() {
    static const StepTable t;
    return t;
}

}  // namespace

const Row* rows() { return table().rows.data(); }

const Row* rises() { return table().rises.data(); }

}  // namespace glacius::platform::band_limited_step
