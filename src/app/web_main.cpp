// glacius in a web page: reads the page's options (passed by the page's
// script as a command line), runs the game on the web host, and answers the
// page's calls: keys, the sound node's buffers, screenshots, the recording
// of the session so far and the status.
//
// The run is the program's own (app/run.h): every run is recorded as
// --record records it, so that the page can save the session at any moment.
// With --replay the page plays a recording (the page's script has written it
// into the in-memory file system) on a copy of its starting high-score file
// that lives in memory: the player's stored best score is never read or
// written, and the player's keys do not reach the game.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/help_text.h"
#include "app/page_place.h"
#include "app/probes/bench_report.h"
#include "app/probes/note_log.h"
#include "app/run.h"
#include "hiscore/high_score_file.h"
#include "host/shared/as_seen_picture.h"
#include "host/web/browser_keys.h"
#include "host/web/browser_page.h"
#include "host/web/web_audio.h"
#include "host/web/web_files.h"
#include "host/web/web_host.h"
#include "platform/failure.h"
#include "platform/files.h"

// The player's options the page keeps (page.js), as lines of name=value; and
// the page told of each change, as JSON.
// clang-format off
EM_JS(char*, glacius_js_stored_options, (), {
    var text = Module.glaciusPage && Module.glaciusPage.storedOptionLines ? Module.glaciusPage.storedOptionLines() : "";
    var data = new TextEncoder().encode(text);
    var bytes = _malloc(data.length + 1);
    HEAPU8.set(data, bytes);
    HEAPU8[bytes + data.length] = 0;
    return bytes;
});
EM_JS(void, glacius_js_options_changed, (const char* json), {
    if (Module.glaciusPage && Module.glaciusPage.optionsChanged) Module.glaciusPage.optionsChanged(UTF8ToString(json));
});
// clang-format on

namespace {

using namespace glacius;
using namespace glacius::platform;
using namespace glacius::formats;
using namespace glacius::host;

// Everything the page's calls reach. It lives for as long as the tab: after
// the run has ended, the last screen and the status stay there to be read.
struct Session {
    web::BrowserPage page;
    web::BrowserStorage storage;
    DirectoryFiles pageFiles{"/glacius"};
    web::WebFiles files{storage, pageFiles};  // the player's, for the page's own calls
    app::PagePlace place{storage, pageFiles};
    std::unique_ptr<app::Run> run;
    std::unique_ptr<web::WebHost> host;
    web::WebAudio audio;
    app::probes::NoteLog notes{[this] { return page.nowMs(); }};
    std::vector<std::uint8_t> screenshot;
    std::string recording;
    std::string status;
    bool ended = false;
    int exitStatus = 0;
    bool recordUnreadable = false;  // at the end: the stored best score cannot be read
};

Session* session = nullptr;

std::string_view lookName(Look look) {
    switch (look) {
        case Look::Sharp: return "sharp";
        case Look::PixelPerfect: return "pixel-perfect";
        case Look::Crt: return "crt";
    }
    return "sharp";
}

// The options the page keeps, as it hands them over.
PlayerOptions storedOptions() {
    PlayerOptions options;
    char* text = glacius_js_stored_options();
    std::istringstream lines(text != nullptr ? text : "");
    std::free(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (name == "look") {
            for (const Look look : {Look::Sharp, Look::PixelPerfect, Look::Crt})
                if (value == lookName(look)) options.look = look;
        } else if (name == "fullscreen") {
            options.fullscreen = value == "1";
        } else if (name == "screenshot") {
            options.screenshot = value == "raw" ? ScreenshotSize::Raw : ScreenshotSize::AsSeen;
        } else if (name.starts_with("key_")) {
            if (const std::optional<KeyRole> role = keyRoleNamed(std::string_view(name).substr(4)))
                options.keys[static_cast<std::size_t>(*role)] = value;
        }
    }
    return options;
}

std::string jsonString(std::string_view text);

std::string optionsJson(const PlayerOptions& o) {
    std::ostringstream out;
    out << "{\"volume\":" << o.volume << ",\"mute\":" << (o.mute ? "true" : "false") << ",\"look\":\""
        << lookName(o.look) << "\",\"fullscreen\":" << (o.fullscreen ? "true" : "false") << ",\"screenshot\":\""
        << (o.screenshot == ScreenshotSize::Raw ? "raw" : "as-seen") << "\",\"keys\":{";
    for (std::size_t i = 0; i < kKeyRoles; ++i)
        out << (i == 0 ? "" : ",") << jsonString(keyRoleName(static_cast<KeyRole>(i))) << ":" << jsonString(o.keys[i]);
    out << "}}";
    return out.str();
}

int runInPage(const app::Options& options) {
    session->run = app::Run::open(options, session->place);
    if (!session->run) return app::kExitBadCommandLine;
    app::Run& run = *session->run;
    session->host = std::make_unique<web::WebHost>(run.plan(), session->page, options.headless);
    run.start(*session->host);
    if (!options.headless) {
        const Machine& machine = run.machine();
        session->host->useOverlay(
            storedOptions(),
            [&machine](const KeyBindings& keys) {
                return app::helpPages(screenInView(machine), [&keys](KeyRole role) { return keys.keyOf(role); });
            },
            [](const PlayerOptions& changed) { glacius_js_options_changed(optionsJson(changed).c_str()); });
    }
    // The sound is rendered whether or not the page plays it (the fast mode
    // has no sound node): the speaker's timeline runs on the game's clock.
    if (!options.headless) {
        session->audio.onSound([&page = session->page] { page.soundQueued(); });
        run.listen(session->audio.sink());
    }
    if (app::probes::benchReport()) run.listen(session->notes);
    // Ended at ?until: on the internal-error screen, or in the program's end
    // after a spent trap, the status says so still.
    return run.finish(run.play());
}

// A string as a JSON string.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Whether the stored high-score record loads as it does at the game's
// start; a missing one is the first run, which the game repairs by itself.
bool recordReadable(Files& files) {
    try {
        GameState scratch;
        loadHighScores(scratch, files);
        return true;
    } catch (const HighScoreLoadFailure& failure) {
        return failure.number() == errors::kFileNotFound;
    }
}

// `image` as RGBA bytes kept for the page; the size goes to `size` (width,
// height).
const std::uint8_t* screenshotBytes(const RgbImage& image, int* size) {
    session->screenshot.resize(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        session->screenshot[4 * i] = static_cast<std::uint8_t>(p >> 16);
        session->screenshot[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
        session->screenshot[4 * i + 2] = static_cast<std::uint8_t>(p);
        session->screenshot[4 * i + 3] = 255;
    }
    size[0] = image.width;
    size[1] = image.height;
    return session->screenshot.data();
}

}  // namespace

extern "C" {

// A key from the page by its place and its name (KeyboardEvent.code and
// .key), with Alt held or not: 0 when the browser may have it, 1 when the
// game or the host took it, 2 for the page's screenshot, 3 for its
// fullscreen (web_host.h). A replay takes no keys but keeps the game's from
// the browser all the same.
EMSCRIPTEN_KEEPALIVE int glacius_key_event(const char* code, const char* key, int alt) {
    if (session == nullptr || !session->host || session->ended) return 0;
    return static_cast<int>(session->host->pressPageKey(code, key, alt != 0));
}

// The key that gives a role (by the role's name and the browser's name of
// the key; empty: the default), as the page stores them. A key that cannot
// have the role is named on the console, and the role keeps its key.
EMSCRIPTEN_KEEPALIVE void glacius_set_key(const char* role, const char* key) {
    if (session == nullptr || !session->host) return;
    const std::optional<KeyRole> named = host::keyRoleNamed(role);
    if (!named) return;
    std::array<std::string, host::kKeyRoles> keys = session->host->keyBindings().keys();
    keys[static_cast<std::size_t>(*named)] = key;
    for (const std::string& warning : session->host->setKeys(keys)) std::cerr << "glacius: " << warning << "\n";
}

// A key for the overlay, by its KeyboardEvent.code: 1 when the overlay took
// it (it is open, or the key opens it).
EMSCRIPTEN_KEEPALIVE int glacius_overlay_key(const char* code) {
    if (session == nullptr || !session->host || session->ended) return 0;
    return session->host->overlayKey(code) ? 1 : 0;
}

// The page's Help (1) and Options (2) buttons.
EMSCRIPTEN_KEEPALIVE void glacius_overlay_toggle(int view) {
    if (session == nullptr || !session->host || session->ended) return;
    session->host->toggleOverlay(view == 2 ? host::Overlay::View::Options : host::Overlay::View::Help);
}

// The page's volume (0..100) and mute, as the player set them on the toolbar.
EMSCRIPTEN_KEEPALIVE void glacius_page_volume(int volume, int mute) {
    if (session != nullptr && session->host) session->host->pageVolume(volume, mute != 0);
}

// A key from the touch buttons or the device's keyboard.
EMSCRIPTEN_KEEPALIVE void glacius_press(int character, int scanCode) {
    if (session == nullptr || !session->host || session->ended || session->run->replaying()) return;
    session->host->press(KeyStroke{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)});
}

// Whether nobody can see the page (a tab in the background), as it changes.
EMSCRIPTEN_KEEPALIVE void glacius_set_hidden(int hidden) {
    if (session != nullptr) session->page.setHidden(hidden != 0);
}

// The canvas was resized (and so cleared): the last frame again, whole.
EMSCRIPTEN_KEEPALIVE void glacius_redraw() {
    if (session == nullptr || !session->host) return;
    session->page.forgetSent();
    session->host->redraw();
}

// Stores the record of a first run, as the game makes it when it finds
// none; 1 when the browser kept it.
EMSCRIPTEN_KEEPALIVE int glacius_reset_best_score() {
    if (session == nullptr) return 0;
    try {
        GameState state;
        createHighScoreFile(state, session->files);
        return 1;
    } catch (const Failure& failure) {
        std::cerr << "glacius: " << failure.what() << "\n";
        return 0;
    }
}

// The sound node's next buffer of `frames` samples, as floats.
EMSCRIPTEN_KEEPALIVE const float* glacius_audio_fill(int frames) {
    if (session == nullptr || !session->host) return nullptr;
    return session->audio.fill(frames, session->host->gameClock());
}

// Whether the sound node may rest until a sound is queued (web_audio.h).
EMSCRIPTEN_KEEPALIVE int glacius_audio_may_rest() {
    return session != nullptr && session->host && session->audio.mayRest() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void glacius_set_volume(float volume) {
    if (session != nullptr) session->audio.setVolume(volume);
}

// The page's look: 0 sharp, 1 pixel-perfect, 2 the CRT look. The picture
// is drawn again in it at once.
EMSCRIPTEN_KEEPALIVE void glacius_set_look(int look) {
    if (session == nullptr || look < 0 || look > 2) return;
    session->page.setLook(static_cast<host::Look>(look));
    if (session->host) session->host->redraw();
}

// What the display shows now, one pixel a pixel, as RGBA bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glacius_screenshot(int* size) {
    size[0] = 0;
    size[1] = 0;
    if (session == nullptr || !session->host) return nullptr;
    return screenshotBytes(session->host->picture(), size);
}

// The same as the player sees it in the page's look, 1600x1200
// (as_seen_picture.h).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glacius_screenshot_as_seen(int* size) {
    size[0] = 0;
    size[1] = 0;
    if (session == nullptr || !session->host) return nullptr;
    return screenshotBytes(host::asSeenPicture(session->host->picture(), session->page.look()), size);
}

// The session so far as a recording, in the format of --record: a run that
// goes on ends in it where it stands now, as if it were stopped there.
EMSCRIPTEN_KEEPALIVE const char* glacius_recording() {
    if (session == nullptr || !session->host) return "";
    session->recording = session->run->recording();
    return session->recording.c_str();
}

// The note log: `count` pairs of (timeline seconds, page milliseconds).
EMSCRIPTEN_KEEPALIVE const double* glacius_notes(int* count) {
    *count = session == nullptr ? 0 : static_cast<int>(session->notes.times.size() / 2);
    return session == nullptr ? nullptr : session->notes.times.data();
}

// The run's state, as JSON. `began` is false when no run could be opened
// (a bad option, a recording that is none): it ended without waiting for
// the start.
EMSCRIPTEN_KEEPALIVE const char* glacius_status() {
    if (session == nullptr) return "{}";
    std::ostringstream out;
    const web::WebHost* host = session->host.get();
    out << "{\"time\":" << (host != nullptr ? toSeconds(host->now()) : 0.0)
        << ",\"ended\":" << (session->ended ? "true" : "false") << ",\"exitStatus\":" << session->exitStatus
        << ",\"recordUnreadable\":" << (session->recordUnreadable ? "true" : "false")
        << ",\"keysPressed\":" << (host != nullptr ? host->keysPressed() : 0)
        << ",\"framesShown\":" << (host != nullptr ? host->framesShown() : 0)
        << ",\"linesSent\":" << session->page.linesSent() << ",\"firstFrameMs\":" << session->page.firstFrameMs()
        << ",\"began\":" << (session->run ? "true" : "false")
        << ",\"replaying\":" << (session->run && session->run->replaying() ? "true" : "false")
        << ",\"summary\":" << jsonString(session->run ? session->run->summary() : std::string())
        << ",\"departure\":" << jsonString(session->run ? session->run->departure() : std::string());
    const host::Overlay* overlay = host != nullptr ? host->overlay() : nullptr;
    const host::Overlay::View view = overlay != nullptr ? overlay->view() : host::Overlay::View::Closed;
    out << ",\"overlay\":\""
        << (view == host::Overlay::View::Help      ? "help"
            : view == host::Overlay::View::Options ? "options"
                                                   : "closed")
        << "\",\"overlayRows\":[";
    if (overlay != nullptr) {
        const std::vector<std::string> rows = overlay->textRows();
        for (std::size_t i = 0; i < rows.size(); ++i) out << (i == 0 ? "" : ",") << jsonString(rows[i]);
    }
    out << "]"
        << ",\"audio\":{\"frames\":" << session->audio.framesDelivered()
        << ",\"soundingFrames\":" << session->audio.soundingFrames()
        << ",\"skipped\":" << session->audio.framesSkipped() << ",\"held\":" << session->audio.framesHeld()
        << ",\"peak\":" << session->audio.peak() << ",\"volume\":" << session->audio.volume() << "}}";
    session->status = out.str();
    return session->status.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    session = new Session;  // for the life of the tab
    app::Options options;
    int status = app::kExitBadCommandLine;
    try {
        options = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        status = runInPage(options);
    } catch (const app::CommandLineError& e) {
        std::cerr << "glacius: " << e.what() << "\n";
    }
    session->ended = true;
    session->exitStatus = status;
    session->recordUnreadable = !recordReadable(session->files);
    web::reportEnd(status);
    return status;
}
