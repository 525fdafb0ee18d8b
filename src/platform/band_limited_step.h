// The band-limited step of the speaker's signal: how a square's edge at a
// fractional time spreads over the samples around it. One table, shared by
// the signal renderer and the tests that check it.
#pragma once

#include <array>

namespace glacius::platform::band_limited_step {

inline constexpr int kHalf = 16;  // taps each side of an edge
inline constexpr int kTaps = 2 * kHalf;
inline constexpr int kPhases = 128;  // table rows per sample; between them, linear interpolation

using Row = std::array<float, kTaps>;

// For an edge that lies `d` (0..1) samples before the sample just made, row
// [d * kPhases] of rows() (kPhases + 1 rows) holds, for the kTaps samples
// from kHalf before that sample on, the band-limited step minus the plain
// step.
const Row* rows();

// rows()[p + 1] - rows()[p], tap by tap, as floats (kPhases rows).
const Row* rises();

}  // namespace glacius::platform::band_limited_step
