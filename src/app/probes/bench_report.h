// The measurements that the benchmarks read from a running program
// (bench/window_bench.sh, bench/web_bench.mjs): off unless the environment
// sets GLACIUS_BENCH_REPORT, which the page sets from its ?bench option. The
// window then says on stderr when its first frame was shown, when a typed
// key reached the game and, at the end, how late its sounds came
// (latency_probe.h); the page keeps a log of its notes (note_log.h).
#pragma once

#include <chrono>
#include <cstdlib>

namespace glacius::app::probes {

inline bool benchReport() { return std::getenv("GLACIUS_BENCH_REPORT") != nullptr; }

// The system clock in nanoseconds since 1970, as `date +%s%N` gives it, so
// that a script can subtract the time it started the program.
inline long long systemNanos(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

}  // namespace glacius::app::probes
