#include "app/window_run.h"

#include "app/game_folders.h"
#include "app/help_text.h"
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
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <string>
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
    bool writable = false;              // read, or not there yet: it may be written back
    std::vector<std::string> warnings;  // for the window's title and stderr
};

Remembered recall() {
    Remembered remembered;
    remembered.file = settingsPath();
    if (!remembered.file) return remembered;
    const std::string name = remembered.file->filename().string();
    try {
        std::vector<std::string> lines;
        remembered.settings = readSettings(*remembered.file, &lines);
        remembered.writable = true;
        for (const std::string& line : lines) remembered.warnings.push_back(name + " " + line);
    } catch (const SettingsError& e) {
        remembered.warnings.push_back("the settings in " + platform::quotedPath(*remembered.file) + ": " + e.what() +
                                      "; they are ignored, and the file is left as it is");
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

// The player's options at the start, from the settings and the command line
// (whose --volume, --pixel-perfect and --crt win for the run).
host::PlayerOptions firstOptions(const Settings& s, const Options& options, const host::sdl::Window& window) {
    host::PlayerOptions first;
    first.volume = options.volume.value_or(s.volume.value_or(100));
    first.mute = s.mute.value_or(false);
    first.look = options.crt            ? host::Look::Crt
                 : options.pixelPerfect ? host::Look::PixelPerfect
                                        : s.look.value_or(host::Look::Sharp);
    first.fullscreen = window.fullscreen();
    first.screenshot = s.screenshot.value_or(host::ScreenshotSize::AsSeen);
    for (std::size_t i = 0; i < host::kKeyRoles; ++i)
        if (const auto given = s.keys.find(std::string(host::keyRoleName(static_cast<host::KeyRole>(i))));
            given != s.keys.end())
            first.keys[i] = given->second;
    first.buttons = s.buttons;
    return first;
}

// Writes glacius.conf as the run leaves it: what the window is, unless the
// command line chose it, and what the player changed of the options since
// the start (a value the command line gave is not written unless the player
// changed it); every other setting as it was read, so that the file shows
// them all, the lines it could not read included.
class Remembering {
public:
    Remembering(const Remembered& remembered, const Options& options)
        : remembered_(remembered), options_(options), written_(remembered.settings) {}

    // The options in force once the first ones were applied.
    void startFrom(const host::PlayerOptions& first) { first_ = first; }

    void write(const host::sdl::Window& window, const host::PlayerOptions& now) {
        if (!remembered_.file || !remembered_.writable) return;
        Settings s = remembered_.settings;
        if (const auto geometry = window.windowedGeometry()) {
            s.windowX = geometry->x;
            s.windowY = geometry->y;
            if (options_.scale == 0) {
                s.windowWidth = std::max(geometry->width, 320);
                s.windowHeight = std::max(geometry->height, 240);
            }
        }
        if (!options_.fullscreen) s.fullscreen = window.fullscreen();
        if (now.volume != first_.volume) s.volume = now.volume;
        if (now.mute != first_.mute) s.mute = now.mute;
        if (now.look != first_.look) s.look = now.look;
        if (now.screenshot != first_.screenshot) s.screenshot = now.screenshot;
        for (std::size_t i = 0; i < host::kKeyRoles; ++i) {
            if (now.keys[i] == first_.keys[i]) continue;
            const std::string role(host::keyRoleName(static_cast<host::KeyRole>(i)));
            if (now.keys[i].empty())
                s.keys.erase(role);
            else
                s.keys[role] = now.keys[i];
        }
        rememberButtons(now, s);
        // A setting whose line could not be read stays as that line was.
        if (!s.keepsLineOf("scaling")) s.look = s.look.value_or(host::Look::Sharp);
        if (!s.keepsLineOf("aspect")) s.aspectCorrection = s.aspectCorrection.value_or(true);
        if (!s.keepsLineOf("volume")) s.volume = s.volume.value_or(100);
        if (s == written_) return;
        try {
            writeSettings(*remembered_.file, s);
            written_ = s;
        } catch (const SettingsError& e) {
            std::cerr << "glacius: the settings were not saved: " << e.what() << "\n";
        }
    }

private:
    // The buttons' roles the player changed: a button's line, in whatever
    // case it was written, gives way to the role it has now (none: its
    // default).
    void rememberButtons(const host::PlayerOptions& now, Settings& s) const {
        std::map<std::string, std::string> changed;
        for (const auto& [button, role] : first_.buttons)
            if (const auto to = now.buttons.find(button); to == now.buttons.end() || to->second != role)
                changed[button] = to == now.buttons.end() ? std::string() : to->second;
        for (const auto& [button, role] : now.buttons)
            if (!first_.buttons.contains(button)) changed[button] = role;
        for (const auto& [button, role] : changed) {
            std::erase_if(s.buttons, [&button](const auto& line) { return sameName(line.first, button); });
            if (!role.empty()) s.buttons[button] = role;
        }
    }
    static bool sameName(std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    }

    const Remembered& remembered_;
    const Options& options_;
    host::PlayerOptions first_;
    Settings written_;  // what the file holds
};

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
    Remembered remembered = recall();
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

    Remembering remembering(remembered, options);
    for (const std::string& warning : remembered.warnings) host->tellInTurn(warning);
    const std::string conf = remembered.file ? remembered.file->filename().string() : "glacius.conf";
    for (const std::string& warning : host->applyOptions(firstOptions(remembered.settings, options, host->window())))
        host->tellInTurn(conf + ": " + warning);
    remembering.startFrom(host->options());
    // Changed by the player (the options, Alt+Enter): written at once, so
    // that a run that crashes later keeps them.
    host->onOptionsChanged([&remembering, &host](const PlayerOptions& now) { remembering.write(host->window(), now); });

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
    // The player learns of it in the window's title too: the game's title
    // screen says its sound is on, and nothing can be heard.
    std::ostringstream noSound;
    audio = sdl::AudioDevice::open(gameClock, noSound);
    if (!audio) {
        std::string why = noSound.str();
        if (why.starts_with("glacius: ")) why.erase(0, 9);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        host->tellInTurn(why.empty() ? std::string("no sound") : why);
    }
    // The volume (--volume 0..100 or the options') is the amplitude of the
    // device's output, in proportion; mute silences it.
    if (audio) host->onSoundLevel([&audio](float level) { audio->setVolume(level); });
    if (audio) run->listen(audio->sink());

    // F1 and F2: the help and the options over the game. A change applies
    // at once and is written to glacius.conf at once too (so that a crash
    // keeps it); the settings the command line gave stay its own.
    {
        const Machine& machine = run->machine();
        host->useOverlay([&machine](const KeyBindings& keys) {
            return helpPages(screenInView(machine), [&keys](KeyRole role) { return keys.keyOf(role); });
        });
    }
    host->onSoundHeld([&audio](bool held) {
        if (audio) audio->setHeld(held);
    });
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
            remembering.write(host->window(), host->options());
            throw;
        }
    }
    if (probe) probe->report(std::cerr);
    host->onOptionsChanged({});
    remembering.write(host->window(), host->options());
    return run->finish(ended);
}

}  // namespace glacius::app
