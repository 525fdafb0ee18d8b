// What the headless run and the window run of glacius share: the time of day,
// the key script and the WAV capture, each read or opened before the run with
// a clear error on stderr.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "formats/key_script.h"
#include "formats/wav_writer.h"
#include "platform/time.h"

namespace glacius::app {

inline constexpr int kExitBadCommandLine = 2;

// The local time of day now (the game reads it once, at start-up).
platform::TimeOfDay timeOfDayNow();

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
std::optional<platform::KeyScript> readKeyScript(const std::filesystem::path& file,
                                                 std::string_view what = "the key script",
                                                 KeyFileLimits limits = kKeyScriptLimits);

// What a run plays: the clock it starts at, its keys and where it stops.
struct RunInput {
    platform::TimeOfDay clock;
    std::vector<platform::ScriptedKey> keys;
    std::optional<platform::Nanos> until;
    // --replay: the recording played. --keys: set when the key script is a
    // recording (which a run of --keys does not play as one).
    std::optional<platform::RecordingHeader> recording;
};

// --keys and --clock: the key script's keys, and the clock of --clock, else
// of the script's clock line, else now; nullopt after saying why on stderr.
std::optional<RunInput> readScriptInput(const Options& options);

// --replay: the recording's clock and keys, checked, stopping where the run
// did (or at an earlier --until); nullopt after saying why on stderr.
std::optional<RunInput> readReplayInput(const Options& options);

// The writer of --audio-out, or null without it; `ok` false (after saying why
// on stderr) when the file cannot be written.
std::unique_ptr<platform::WavWriter> openAudioOut(const Options& options, bool& ok);

// Completes the WAV file at the machine's end time; a failure makes a normal
// exit status 2.
int finishAudioOut(platform::WavWriter* wav, platform::Nanos end, int status);

}  // namespace glacius::app
