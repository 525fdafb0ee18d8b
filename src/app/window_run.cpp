#include "app/window_run.h"

#include "app/game_folders.h"
#include "app/launch.h"
#include "app/run_ending.h"
#include "app/run_support.h"
#include "app/session.h"
#include "app/settings.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "formats/wav_writer.h"
#include "host/sdl/audio_device.h"
#include "host/sdl/sdl_host.h"
#include "platform/files.h"
#include "probes/latency_probe.h"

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
// the end, how late the sound came (bench/probes/latency_probe.h).
bool benchReport() { return std::getenv("GLACIUS_BENCH_REPORT") != nullptr; }

// The system clock in nanoseconds since 1970, as `date +%s%N` gives it.
long long systemNanos(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

void reportFirstFrame(const platform::sdl::SdlHost& host) {
    if (!benchReport()) return;
    const auto since = std::chrono::steady_clock::now() - host.firstFrameTime();
    const auto at =
        std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
    std::cerr << "glacius: first frame at " << systemNanos(at) << " ns\n";
}

// The remembered settings (settings.h), read once at the start.
struct Remembered {
    std::optional<std::filesystem::path> file;
    Settings settings;
    bool writable = false;  // read, or not there yet: it may be written back
};

Remembered recall() {
    Remembered remembered;
    remembered.file = settingsPath();
    if (!remembered.file) return remembered;
    try {
        remembered.settings = readSettings(*remembered.file);
        remembered.writable = true;
    } catch (const SettingsError& e) {
        std::cerr << "glacius: the settings in " << remembered.file->string() << ": " << e.what()
                  << "; they are ignored, and the file is left as it is\n";
    }
    return remembered;
}

// The window as the settings and the command line make it; an option given
// on the command line wins.
void applySettings(const Settings& s, const Options& options, platform::sdl::WindowOptions& window) {
    window.fullscreen = options.fullscreen || s.fullscreen.value_or(false);
    window.scale = options.scale;
    if (options.scale == 0 && s.windowWidth && s.windowHeight) {
        window.width = s.windowWidth;
        window.height = s.windowHeight;
    }
    if (s.windowX && s.windowY) {
        window.x = s.windowX;
        window.y = s.windowY;
    }
    window.scaling.pixelPerfect = options.pixelPerfect || s.pixelPerfect.value_or(false);
    window.scaling.aspectCorrection = options.aspectCorrection && s.aspectCorrection.value_or(true);
}

// At the end of the run: what the window was, unless the command line chose
// it; every other setting as it was read, so that the file shows them all.
void remember(const Remembered& remembered, const Options& options, const platform::sdl::Window& window) {
    if (!remembered.file || !remembered.writable) return;
    Settings s = remembered.settings;
    if (const auto geometry = window.windowedGeometry()) {
        s.windowX = geometry->x;
        s.windowY = geometry->y;
        if (options.scale == 0) {
            s.windowWidth = std::max(geometry->width, 320);
            s.windowHeight = std::max(geometry->height, 240);
        }
    }
    if (!options.fullscreen) s.fullscreen = window.fullscreen();
    s.pixelPerfect = s.pixelPerfect.value_or(false);
    s.aspectCorrection = s.aspectCorrection.value_or(true);
    s.volume = s.volume.value_or(100);
    if (s == remembered.settings) return;
    try {
        writeSettings(*remembered.file, s);
    } catch (const SettingsError& e) {
        std::cerr << "glacius: the settings were not saved: " << e.what() << "\n";
    }
}

// The window system's library ends the program with exit() when its
// connection breaks (the display went away, an X server that stopped). The
// run then ends as on a hangup: the recording is written and the WAV file
// completed, as for any other ending, and the status is 128 + SIGHUP.
std::function<void()>* lastWords = nullptr;

void sayLastWords() {
    if (lastWords == nullptr) return;
    const std::function<void()> words = std::move(*lastWords);
    lastWords = nullptr;
    std::cerr << "glacius: the display went away; the run ends\n";
    words();
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(128 + SIGHUP);
}

// While it lives, an exit() from inside the window system ends the run with
// `words` first.
class LastWords {
public:
    explicit LastWords(std::function<void()>& words) {
        static const bool registered = std::atexit(sayLastWords) == 0;
        if (registered) lastWords = &words;
    }
    ~LastWords() { lastWords = nullptr; }
    LastWords(const LastWords&) = delete;
    LastWords& operator=(const LastWords&) = delete;
};

}  // namespace

int runWindowed(const Options& options) {
    using namespace glacius::platform;
    // The signals end the run as they do without a window (run_ending.h),
    // not as a closed window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before anything is read or written: without a display, nothing is.
    try {
        sdl::startVideo();
    } catch (const sdl::WindowError& e) {
        std::cerr << "glacius: " << e.what() << "; try 'glacius --headless'\n";
        return kExitBadCommandLine;
    }
    const SdlSession session;
    const std::unique_ptr<Session> runSession = Session::open(options);
    if (!runSession) return kExitBadCommandLine;
    const Remembered remembered = recall();
    sdl::WindowOptions window;
    applySettings(remembered.settings, options, window);
    std::optional<sdl::SdlHost> host;
    try {
        host.emplace(runSession->hostOptions(options), window, screenshotFolder(currentFolderEnvironment()));
    } catch (const sdl::WindowError& e) {
        std::cerr << "glacius: " << e.what() << "; try 'glacius --headless'\n";
        return kExitBadCommandLine;
    }

    bool audioOk = true;
    const std::unique_ptr<WavWriter> wav = openAudioOut(options, audioOk);
    if (!audioOk) return kExitBadCommandLine;

    // The speaker's listeners outlive the launch that they listen to.
    std::unique_ptr<sdl::AudioDevice> audio;
    std::unique_ptr<bench::LatencyProbe> probe;
    Launch launch(*host, runSession->files());
    runSession->attach(launch.machine);
    host->listenTo(launch.machine.speaker());
    reportFirstFrame(*host);
    if (benchReport())
        host->onKeyTaken(
            [] { std::cerr << "glacius: key taken at " << systemNanos(std::chrono::system_clock::now()) << " ns\n"; });

    // With no audio device the game runs silent, at the same pace: the
    // speaker's timeline runs on the clock whether anyone listens or not.
    const sdl::SdlHost& realTime = *host;
    const auto gameClock = [&realTime] { return realTime.gameClock(); };
    audio = sdl::AudioDevice::open(gameClock, std::cerr);
    // --volume 0..100: the amplitude of the device's output, in proportion.
    const std::optional<int> volume = options.volume ? options.volume : remembered.settings.volume;
    if (audio && volume) audio->setVolume(static_cast<float>(*volume) / 100.0F);
    if (audio) launch.listen(audio->sink());
    if (wav) launch.listen(*wav);
    if (audio && benchReport()) {
        probe = std::make_unique<bench::LatencyProbe>(launch.machine, *audio, gameClock);
        launch.listen(*probe);
    }

    // Closed, a signal or --until: the game ends where it stands, writes
    // nothing, and the sound stops when the device closes. The status still
    // tells of an internal-error screen or a spent trap.
    std::function<void()> ending = [&] {
        runSession->finish(launch.game, true, launch.game.exitStatus);
        launch.finish(launch.game.exitStatus, true, wav.get());
    };
    int status = 0;
    {
        const LastWords display(ending);
        status = runSession->play(launch);
    }
    if (probe) probe->report(std::cerr);
    remember(remembered, options, host->window());
    return launch.finish(status, host->finish(std::cerr), wav.get());
}

}  // namespace glacius::app
