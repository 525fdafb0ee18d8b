#include "app/window_run.h"

#include "app/game_folders.h"
#include "app/hotkey_screenshots.h"
#include "app/native_place.h"
#include "app/probes/bench_report.h"
#include "app/probes/latency_probe.h"
#include "app/run.h"
#include "app/run_ending.h"
#include "app/settings.h"

#include <SDL.h>
#ifdef _WIN32
#include <SDL_syswm.h>
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "host/sdl/audio_device.h"
#include "host/sdl/sdl_host.h"
#include "platform/quoting.h"

namespace glacius::app {

namespace {

// SDL's subsystems, up for as long as the run lasts.
struct SdlSession {
    SdlSession() = default;
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// For the window benchmark (probes/bench_report.h): when the first frame was
// presented, on the system clock.
void reportFirstFrame(const host::sdl::SdlHost& host) {
    if (!probes::benchReport()) return;
    const auto since = std::chrono::steady_clock::now() - host.firstFrameTime();
    const auto at =
        std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
    std::cerr << "glacius: first frame at " << probes::systemNanos(at) << " ns\n";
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
        std::cerr << "glacius: the settings in " << platform::quotedPath(*remembered.file) << ": " << e.what()
                  << "; they are ignored, and the file is left as it is\n";
    }
    return remembered;
}

// The window as the settings and the command line make it; an option given
// on the command line wins.
void applySettings(const Settings& s, const Options& options, host::sdl::WindowOptions& window) {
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
    window.look = options.crt            ? host::Look::Crt
                  : options.pixelPerfect ? host::Look::PixelPerfect
                                         : s.look.value_or(host::Look::Sharp);
    window.scaling.pixelPerfect = window.look == host::Look::PixelPerfect;
    window.scaling.aspectCorrection = options.aspectCorrection && s.aspectCorrection.value_or(true);
}

// At the end of the run: what the window was, unless the command line chose
// it; every other setting as it was read, so that the file shows them all.
void remember(const Remembered& remembered, const Options& options, const host::sdl::Window& window) {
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
    s.look = s.look.value_or(host::Look::Sharp);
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
#ifdef _WIN32
    std::_Exit(kStatusConsoleGone);
#else
    std::_Exit(128 + SIGHUP);
#endif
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

#ifdef _WIN32
// Started from Explorer, the program has no console, and the end of the
// session (a log-off, a shutdown) comes to its window alone: first
// WM_QUERYENDSESSION (may the session end? it may), then WM_ENDSESSION.
// Windows ends the process soon after that returns, so the run ends within
// it, as on the console's log-off event: the recording written, the WAV file
// completed, no temporary file left, status 129.
WNDPROC windowsOwnProcedure = nullptr;
std::function<void()>* sessionEnding = nullptr;

LRESULT CALLBACK endOfSessionProcedure(HWND window, UINT message, WPARAM ending, LPARAM how) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION && ending != FALSE && sessionEnding != nullptr) {
        const std::function<void()> words = std::move(*sessionEnding);
        sessionEnding = nullptr;
        std::cerr << "glacius: the session ends, and the run with it\n";
        words();
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(kStatusConsoleGone);
    }
    return ::CallWindowProcW(windowsOwnProcedure, window, message, ending, how);
}

// While it lives, the end of the session ends the run with `words` first.
class SessionEnd {
public:
    SessionEnd(Uint32 windowId, std::function<void()>& words) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* const window = SDL_GetWindowFromID(windowId);
        if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return;
        window_ = info.info.win.window;
        sessionEnding = &words;
        windowsOwnProcedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&endOfSessionProcedure)));
    }
    ~SessionEnd() {
        if (window_ == nullptr) return;
        ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowsOwnProcedure));
        sessionEnding = nullptr;
    }
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    HWND window_ = nullptr;
};
#endif

// Opening the display and the window may wait without end inside the
// window system's library: for an X server that stopped answering, or for a
// window manager that never shows the window (one that hangs, or that
// missed it while it started). A signal is only noted, and a run that never
// reaches its first operation never sees the note. For as long as such a
// wait lasts, this watch ends the run itself when a signal comes: `end`
// writes what the run holds by then (a recording stopped at its start, a
// WAV file of no samples, no temporary file left) and gives the status,
// and the program exits with the signal's. After the wait, the run sees the
// note at its first operation, as always.
class OpeningWatch {
public:
    explicit OpeningWatch(std::function<int()> end = {}) : end_(std::move(end)), thread_([this] { watch(); }) {}
    ~OpeningWatch() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    OpeningWatch(const OpeningWatch&) = delete;
    OpeningWatch& operator=(const OpeningWatch&) = delete;

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!over_) {
            if (RunEnding::stopRequest()->load()) {
                // The opening thread waits in the window system, or for this
                // lock at the watch's end: the run is this thread's alone.
                const int status = end_ ? end_() : kExitNormal;
                std::cout.flush();
                std::cerr.flush();
                std::_Exit(RunEnding::exitStatus(status));
            }
            wake_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

    std::function<int()> end_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool over_ = false;
    std::thread thread_;
};

}  // namespace

int runWindowed(const Options& options) {
    using namespace glacius::platform;
    using namespace glacius::formats;
    using namespace glacius::host;
    // The signals end the run as they do without a window (run_ending.h),
    // not as a closed window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before anything is read or written: without a display, nothing is.
    try {
        const OpeningWatch watch;
        sdl::startVideo();
    } catch (const sdl::WindowError& e) {
        std::cerr << "glacius: " << e.what() << "; try 'glacius --headless'\n";
        return kExitBadCommandLine;
    }
    const SdlSession session;
    NativePlace place;
    const HotkeyScreenshots screenshots(screenshotFolder(currentFolderEnvironment()));
    // The host and the speaker's listeners outlive the run that they serve.
    std::optional<sdl::SdlHost> host;
    std::unique_ptr<sdl::AudioDevice> audio;
    std::unique_ptr<probes::LatencyProbe> probe;
    const std::unique_ptr<Run> run = Run::open(options, place);
    if (!run) return kExitBadCommandLine;
    const Remembered remembered = recall();
    sdl::WindowOptions window;
    applySettings(remembered.settings, options, window);
    try {
        const OpeningWatch watch([&run] { return run->finish(Run::Ending{kExitNormal, true}); });
        host.emplace(run->plan(), window, [&screenshots](const RgbImage& picture, std::optional<Look> asSeenIn) {
            return screenshots.save(picture, asSeenIn);
        });
    } catch (const sdl::WindowError& e) {
        std::cerr << "glacius: " << e.what() << "; try 'glacius --headless'\n";
        return kExitBadCommandLine;
    }

    host->setScreenshotSize(remembered.settings.screenshot.value_or(host::ScreenshotSize::AsSeen));
    run->start(*host);
    host->listenTo(run->machine().speaker());
    reportFirstFrame(*host);
    const bool benchReport = probes::benchReport();
    if (benchReport)
        host->onKeyTaken([] {
            std::cerr << "glacius: key taken at " << probes::systemNanos(std::chrono::system_clock::now()) << " ns\n";
        });

    // With no audio device the game runs silent, at the same pace: the
    // speaker's timeline runs on the clock whether anyone listens or not.
    const sdl::SdlHost& realTime = *host;
    const auto gameClock = [&realTime] { return realTime.gameClock(); };
    audio = sdl::AudioDevice::open(gameClock, std::cerr);
    // --volume 0..100: the amplitude of the device's output, in proportion.
    const std::optional<int> volume = options.volume ? options.volume : remembered.settings.volume;
    if (audio && volume) audio->setVolume(static_cast<float>(*volume) / 100.0F);
    if (audio) run->listen(audio->sink());
    if (audio && benchReport) {
        probe = std::make_unique<probes::LatencyProbe>(run->machine(), *audio, gameClock);
        run->listen(*probe);
    }

    // Closed, a signal or --until: the game ends where it stands, writes
    // nothing, and the sound stops when the device closes. The status still
    // tells of an internal-error screen or a spent trap.
    std::function<void()> ending = [&run] { run->finish(Run::Ending{run->game().exitStatus, true}); };
    Run::Ending ended;
    {
        const LastWords display(ending);
#ifdef _WIN32
        const SessionEnd sessionEnd(host->window().id(), ending);
#endif
        try {
            ended = run->play();
        } catch (const std::bad_alloc&) {
            // Out of memory: the run has finished (Run::play), and the
            // window's settings are kept as at any other end.
            remember(remembered, options, host->window());
            throw;
        }
    }
    if (probe) probe->report(std::cerr);
    remember(remembered, options, host->window());
    return run->finish(ended);
}

}  // namespace glacius::app
