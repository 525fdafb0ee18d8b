// What the headless run and the window run of glacius share: the time of day,
// the key script and the WAV capture, each read or opened before the run with
// a clear error on stderr.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "platform/host/headless/key_script.h"
#include "platform/host/wav_writer.h"
#include "platform/time.h"

namespace glacius::app {

inline constexpr int kExitBadCommandLine = 2;

// The local time of day now (the game reads it once, at start-up).
platform::TimeOfDay timeOfDayNow();

// The keys of --keys, or none without it; nullopt (after saying why on
// stderr) when the script cannot be read or has a bad line.
std::optional<std::vector<platform::headless::ScriptedKey>> readKeyScript(const Options& options);

// The writer of --audio-out, or null without it; `ok` false (after saying why
// on stderr) when the file cannot be written.
std::unique_ptr<platform::WavWriter> openAudioOut(const Options& options, bool& ok);

// Completes the WAV file at the machine's end time; a failure makes a normal
// exit status 2.
int finishAudioOut(platform::WavWriter* wav, platform::Nanos end, int status);

}  // namespace glacius::app
