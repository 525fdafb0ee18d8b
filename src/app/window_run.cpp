#include "app/window_run.h"

#include "app/game_folders.h"
#include "app/run_support.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/files.h"
#include "platform/host/sdl/audio_device.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/wav_writer.h"
#include "platform/machine.h"
#include "shell/game.h"

namespace glacius::app {

namespace {

// SDL's subsystems, up for as long as the run lasts.
struct SdlSession {
    SdlSession() = default;
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// For the window benchmark (bench/window_bench.sh), with GLACIUS_BENCH_REPORT
// set: when the first frame was presented, in nanoseconds of the system
// clock since 1970, so a script can subtract the time it started us; and at
// the end, how well the audio device kept up.
bool benchReport() { return std::getenv("GLACIUS_BENCH_REPORT") != nullptr; }

void reportFirstFrame(const platform::sdl::SdlHost& host) {
    if (!benchReport()) return;
    const auto since = std::chrono::steady_clock::now() - host.firstFrameTime();
    const auto at =
        std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
    std::cerr << "glacius: first frame at "
              << std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count() << " ns\n";
}

// The card asks for its buffers by its own clock; over a run it must have
// taken as many frames as the real time that passed, less the one buffer in
// hand. What it took fewer of, it played as an underrun (or SDL padded).
void reportAudio(const platform::sdl::AudioDevice& audio, std::chrono::steady_clock::time_point opened) {
    if (!benchReport()) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    const double expected = seconds * platform::kSampleRate;
    const auto delivered = static_cast<double>(audio.framesDelivered());
    const double missing = std::max(0.0, expected - delivered - 2.0 * audio.bufferFrames());
    const double latencyMs =
        1000.0 * static_cast<double>(platform::AudioPacing::kLatency + audio.bufferFrames()) / platform::kSampleRate;
    std::cerr << "glacius: audio over " << seconds << " s: " << static_cast<long long>(delivered) << " frames of "
              << static_cast<long long>(expected) << ", underruns "
              << static_cast<long long>(std::ceil(missing / audio.bufferFrames())) << ", latency " << latencyMs
              << " ms\n";
}

}  // namespace

int runWindowed(const Options& options) {
    using namespace glacius::platform;
    sdl::SdlHostOptions host;
    host.startTime = options.clock.value_or(timeOfDayNow());
    host.until = options.until;
    host.window.fullscreen = options.fullscreen;
    host.window.scale = options.scale;
    host.window.scaling.pixelPerfect = options.pixelPerfect;
    host.window.scaling.aspectCorrection = options.aspectCorrection;
    for (const auto& shot : options.screenshots) host.screenshots.push_back({shot.at, shot.file});
    auto keys = readKeyScript(options);
    if (!keys) return kExitBadCommandLine;
    host.keys = std::move(*keys);
    const std::unique_ptr<Files> files = prepareGameFiles(std::cerr);
    if (!files) return kExitBadCommandLine;

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "glacius: no display to open a window on (" << SDL_GetError() << "); try 'glacius --headless'\n";
        return kExitBadCommandLine;
    }
    SdlSession session;
    std::optional<sdl::SdlHost> clock;
    try {
        clock.emplace(std::move(host));
    } catch (const sdl::WindowError& e) {
        std::cerr << "glacius: " << e.what() << "; try 'glacius --headless'\n";
        return kExitBadCommandLine;
    }

    bool audioOk = true;
    const std::unique_ptr<WavWriter> wav = openAudioOut(options, audioOk);
    if (!audioOk) return kExitBadCommandLine;

    Machine machine(*clock, *clock, *files);
    clock->attach(machine.screen().display(), machine.keyboard());
    reportFirstFrame(*clock);

    // With no audio device the game runs silent, at the same pace: the
    // speaker's timeline runs on the clock whether anyone listens or not.
    const sdl::SdlHost& realTime = *clock;
    std::unique_ptr<sdl::AudioDevice> audio =
        sdl::AudioDevice::open([&realTime] { return realTime.gameClock(); }, std::cerr);
    const auto audioOpened = std::chrono::steady_clock::now();
    // --volume 0..100: the amplitude of the device's output, in proportion.
    if (audio && options.volume) audio->setVolume(static_cast<float>(*options.volume) / 100.0F);
    struct Listening {
        Speaker& speaker;
        SpeakerSink* sink;
        ~Listening() {
            if (sink != nullptr) speaker.removeSink(*sink);
        }
    };
    if (audio) machine.speaker().addSink(audio->sink());
    const Listening device{machine.speaker(), audio ? &audio->sink() : nullptr};
    if (wav) machine.speaker().addSink(*wav);
    const Listening file{machine.speaker(), wav.get()};

    Game game(machine);
    int status = kExitNormal;
    try {
        status = run(game);
    } catch (const sdl::RunEnded&) {
        // Closed, Ctrl+C or --until: the game ends where it stands, writes
        // nothing, and the sound stops when the device closes. The status
        // still tells of an internal-error screen or a spent trap.
        status = game.exitStatus;
    }
    if (audio) reportAudio(*audio, audioOpened);
    if (!clock->finish(std::cerr) && status == kExitNormal) status = kExitBadCommandLine;
    return finishAudioOut(wav.get(), machine.now(), status);
}

}  // namespace glacius::app
