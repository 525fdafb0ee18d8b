// Files of keys named on the command line (key scripts and recordings): read
// whole before the run, within their limits, with a clear error on stderr.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "formats/key_script.h"

namespace glacius::app {

// The most a file of keys may hold, in bytes and in lines.
struct KeyFileLimits {
    std::size_t bytes;
    std::size_t lines;
};
// A key script: 16 MiB in at most a million lines (a recorded day of play
// fits many times over).
inline constexpr KeyFileLimits kKeyScriptLimits{std::size_t{16} << 20, 1'000'000};
// A recording: room for every key of the longest key script, each written
// with its exact time, and the starting high-score file; a recording that
// would hold more is not written (a replay could not read it).
inline constexpr KeyFileLimits kRecordingLimits{std::size_t{64} << 20, 2'000'000};

// The bytes of a file named on the command line (`what` says which, for the
// messages), at most `most` of them; nullopt, after saying why on stderr,
// when it cannot be read, is no regular file (a folder, a FIFO, a device:
// found out without waiting) or is longer.
std::optional<std::string> readCommandLineFile(const std::filesystem::path& path, std::string_view what,
                                               std::size_t most);

// A key script or a recording (--keys, --replay; `what` says which); nullopt
// (after saying why on stderr) when the file cannot be read, is too long or
// has a bad line.
std::optional<formats::KeyScript> readKeyScript(const std::filesystem::path& file,
                                                std::string_view what = "the key script",
                                                KeyFileLimits limits = kKeyScriptLimits);

}  // namespace glacius::app
