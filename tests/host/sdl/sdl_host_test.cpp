// The window host on SDL's dummy video driver: keys from SDL's events, the
// host's own hotkeys, and real time.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/hotkey_screenshots.h"
#include "formats/key_script.h"
#include "formats/png_reader.h"
#include "host/sdl/sdl_host.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace glacius::testing {
namespace {

using namespace glacius::platform;
using namespace glacius::formats;
using namespace glacius::host;
using namespace glacius::host::sdl;

struct ScratchDirectory {
    ScratchDirectory()
        : path(std::filesystem::temp_directory_path() / ("glacius-sdl-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

class SdlHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    // Each test starts with no events: one pushed by a test before that its
    // host never looked at would reach this one's.
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    static WindowOptions window() {
        WindowOptions o;
        o.scale = 1;
        return o;
    }

    // Where F12's screenshots go: a pictures folder that is not there yet.
    std::filesystem::path shotFolder() const { return directory.path / "Pictures" / "glacius"; }
    // F12's pictures saved as the program saves them, in `folder`.
    static SdlHost::ScreenshotSaver saveTo(std::optional<std::filesystem::path> folder) {
        return [shots = app::HotkeyScreenshots(std::move(folder))](
                   const RgbImage& picture, std::optional<Look> asSeenIn) { return shots.save(picture, asSeenIn); };
    }

    // The names of the F12 screenshots in that folder.
    std::vector<std::string> hotkeyShots() const {
        std::vector<std::string> names;
        std::error_code none;
        for (const auto& entry : std::filesystem::directory_iterator(shotFolder(), none)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("glacius-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    static void push(SDL_Keycode key, Uint16 modifiers, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The host looks at SDL's events only every few milliseconds of real
    // time, however little time the machine takes: so the test pauses the
    // machine a step at a time until what it waits for is so. 2000 steps are
    // 10 s of the machine's time, which the host keeps to the real clock.
    static constexpr int kMostSteps = 2000;
    template <class Condition>
    [[nodiscard]] static ::testing::AssertionResult pauseUntil(Machine& machine, Condition condition,
                                                               const char* what) {
        for (int step = 0; step < kMostSteps; ++step) {
            if (condition()) return ::testing::AssertionSuccess();
            machine.pause(1);
        }
        if (condition()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "after 10 s of pauses, still not so: " << what;
    }

    // Pauses until the host has taken every event pushed so far, and the
    // game's keyboard the keys among them. A mark pushed last tells: SDL's
    // queue is first in, first out, and the host takes all that waits in it
    // (the controllers' events of the same look included) when it looks. The
    // keys reach the keyboard in the same step, at the start of its operation.
    [[nodiscard]] static ::testing::AssertionResult hostTakesEvents(Machine& machine) {
        SDL_Event mark{};
        mark.type = SDL_USEREVENT;
        if (SDL_PushEvent(&mark) != 1)
            return ::testing::AssertionFailure() << "no room for the mark: " << SDL_GetError();
        return pauseUntil(
            machine, [] { return SDL_HasEvent(SDL_USEREVENT) == SDL_FALSE; }, "the host took the events pushed");
    }

    ScratchDirectory directory;
};

TEST_F(SdlHostTest, HotkeysStayWithTheHostAndEveryOtherKeyReachesTheGame) {
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    ASSERT_FALSE(host.window().fullscreen());

    push(SDLK_RETURN, KMOD_LALT);  // full screen
    push(SDLK_F12, KMOD_NONE);     // a screenshot
    push(SDLK_RETURN, KMOD_NONE);
    push(SDLK_y, KMOD_LSHIFT);
    push(SDLK_y, KMOD_LSHIFT, true);  // held: the repeat is a press too
    push(SDLK_F10, KMOD_LCTRL);
    ASSERT_TRUE(hostTakesEvents(machine));

    EXPECT_TRUE(host.window().fullscreen());
    EXPECT_EQ(machine.keyboard().readKey(), "\r");
    EXPECT_EQ(machine.keyboard().readKey(), "Y");
    EXPECT_EQ(machine.keyboard().readKey(), "Y");
    EXPECT_EQ(machine.keyboard().readKey(), std::string("\0D", 2));
    EXPECT_EQ(machine.keyboard().readKey(), "");

    // The folder is made for it, and the title names the file in full.
    const std::vector<std::string> shots = hotkeyShots();
    ASSERT_EQ(shots.size(), 1U);
    EXPECT_EQ(shots[0].size(), std::string("glacius-YYYYMMDD-HHMMSS.png").size()) << shots[0];
    // The text screen the machine starts in, as the player sees it.
    EXPECT_EQ(pngSize(shotFolder() / shots[0]), std::make_pair(1600, 1200));
    const std::string title = SDL_GetWindowTitle(SDL_GetWindowFromID(host.window().id()));
    EXPECT_EQ(title, "GLACIUS - screenshot saved as \"" + (shotFolder() / shots[0]).string() + "\"");

    push(SDLK_KP_ENTER, KMOD_RALT);  // back into the window
    ASSERT_TRUE(hostTakesEvents(machine));
    EXPECT_FALSE(host.window().fullscreen());
    EXPECT_EQ(machine.keyboard().readKey(), "");
}

// Keys given other roles: a machine's role presses its PC key whatever key
// gives it, a host's role does the host's; a default key that no role has
// any more is an ordinary key again, and letters stay letters.
TEST_F(SdlHostTest, AKeyGivenARoleReachesTheGameAsTheRolesPcKey) {
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    PlayerOptions options;
    options.keys[static_cast<std::size_t>(KeyRole::Space)] = "Left Ctrl";
    options.keys[static_cast<std::size_t>(KeyRole::Enter)] = "F5";
    options.keys[static_cast<std::size_t>(KeyRole::Up)] = "Alt+Q";
    options.keys[static_cast<std::size_t>(KeyRole::Screenshot)] = "F11";
    options.keys[static_cast<std::size_t>(KeyRole::Fullscreen)] = "Alt+F";
    options.keys[static_cast<std::size_t>(KeyRole::Esc)] = "A";  // refused: it types a character
    std::vector<PlayerOptions> told;
    host.onOptionsChanged([&told](const PlayerOptions& now) { told.push_back(now); });
    const std::vector<std::string> warnings = host.applyOptions(options);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0], "key_esc = A: it types a character; skipped");
    EXPECT_EQ(host.keyBindings().keyOf(KeyRole::Esc), "Escape");
    ASSERT_EQ(told.size(), 1U);  // the keys in force, the refused one at its default
    EXPECT_EQ(told[0].keys[static_cast<std::size_t>(KeyRole::Esc)], "");
    EXPECT_EQ(told[0].keys[static_cast<std::size_t>(KeyRole::Space)], "Left Ctrl");

    const std::string extended("\0", 1);
    struct Press {
        const char* what;
        SDL_Keycode key;
        Uint16 modifiers;
        std::string reaches;  // the game's key; empty: none
    };
    const Press presses[] = {
        {"Ctrl, the space role's key", SDLK_LCTRL, KMOD_LCTRL, " "},
        {"F5, the enter role's key", SDLK_F5, KMOD_NONE, "\r"},
        {"Alt+Q, the up role's key", SDLK_q, KMOD_LALT, extended + "H"},
        {"Q without Alt: a letter", SDLK_q, KMOD_NONE, "q"},
        {"A, refused to the esc role: a letter", SDLK_a, KMOD_LSHIFT, "A"},
        {"Escape, still the esc role's", SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {"Space, now no role's: the PC's Space", SDLK_SPACE, KMOD_NONE, " "},
        {"F12, now no role's: the PC's F12", SDLK_F12, KMOD_NONE, extended + "\x86"},
        {"Alt+Return, now no role's: Enter", SDLK_RETURN, KMOD_LALT, "\r"},
        {"F11, the screenshot's", SDLK_F11, KMOD_NONE, ""},
        {"Alt+F, the fullscreen's", SDLK_f, KMOD_RALT, ""},
    };
    for (const Press& press : presses) {
        push(press.key, press.modifiers);
        ASSERT_TRUE(hostTakesEvents(machine));
        EXPECT_EQ(machine.keyboard().readKey(), press.reaches) << press.what;
        EXPECT_EQ(machine.keyboard().readKey(), "") << press.what;
    }
    EXPECT_EQ(hotkeyShots().size(), 1U);
    EXPECT_TRUE(host.window().fullscreen());
    // Alt+F's fullscreen is an option changed: told, to be remembered.
    ASSERT_EQ(told.size(), 2U);
    EXPECT_TRUE(told[1].fullscreen);
    // The options applied from the outside, back to the window.
    options.fullscreen = false;
    host.applyOptions(options);
    EXPECT_FALSE(host.window().fullscreen());
    EXPECT_EQ(told.size(), 3U);
}

// The volume and the mute set the audio device's level; the game's own
// sound switch is not touched.
TEST_F(SdlHostTest, TheVolumeAndTheMuteSetTheSoundsLevel) {
    SdlHost host({}, window(), saveTo(shotFolder()));
    std::vector<float> levels;
    host.onSoundLevel([&levels](float level) { levels.push_back(level); });
    PlayerOptions options;
    options.volume = 40;
    host.applyOptions(options);
    options.mute = true;
    host.applyOptions(options);
    options.mute = false;
    options.volume = 250;  // at most 100
    host.applyOptions(options);
    EXPECT_EQ(levels, (std::vector<float>{1.0F, 0.4F, 0.0F, 1.0F}));
    EXPECT_EQ(host.options().volume, 100);
}

// Whether a PNG file has a pHYs chunk (the pixels' shape).
bool hasPixelShape(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find("pHYs") != std::string::npos;
}

// F12 saves the picture as the player sees it, 1600x1200 in the window's
// look (a CRT look differs from the sharp one), or the raw picture with its
// pixels' shape.
TEST_F(SdlHostTest, F12SavesThePictureAsSeenOrRaw) {
    struct Case {
        Look look;
        ScreenshotSize size;
        std::pair<int, int> saved;
        bool shaped;
    };
    const Case cases[] = {
        {Look::Sharp, ScreenshotSize::AsSeen, {1600, 1200}, false},
        {Look::Crt, ScreenshotSize::AsSeen, {1600, 1200}, false},
        {Look::Sharp, ScreenshotSize::Raw, {Display::kWidth, Display::kHeight}, true},
    };
    std::vector<std::vector<std::uint32_t>> pictures;
    for (const Case& c : cases) {
        std::filesystem::remove_all(shotFolder());
        SdlHost host({}, window(), saveTo(shotFolder()));
        DirectoryFiles files(directory.path);
        Machine machine(host, host, files);
        host.attach(machine.screen().display(), machine.keyboard());
        machine.screen().setGraphicsMode();
        machine.screen().fillBox(20, 30, 120, 90, 2);
        host.setLook(c.look);
        host.setScreenshotSize(c.size);
        push(SDLK_F12, KMOD_NONE);
        ASSERT_TRUE(hostTakesEvents(machine));
        const std::vector<std::string> shots = hotkeyShots();
        ASSERT_EQ(shots.size(), 1U);
        const std::filesystem::path file = shotFolder() / shots[0];
        EXPECT_EQ(pngSize(file), c.saved);
        EXPECT_EQ(hasPixelShape(file), c.shaped);
        pictures.push_back(formats::readPng(file).pixels);
    }
    EXPECT_NE(pictures[0], pictures[1]);
}

// A screenshot that cannot be saved says why where the player looks: in the
// window's title, and on stderr.
TEST_F(SdlHostTest, AScreenshotThatCannotBeSavedSaysSoInTheTitle) {
    std::ofstream(directory.path / "Pictures") << "a file, not a folder";
    struct Case {
        std::optional<std::filesystem::path> folder;
        std::string says;
    };
    const Case cases[] = {
        {shotFolder(), "GLACIUS - no screenshot: cannot make "},
        {std::nullopt, "GLACIUS - no screenshot: no folder for pictures"},
    };
    for (const Case& c : cases) {
        SdlHost host({}, window(), saveTo(c.folder));
        DirectoryFiles files(directory.path);
        Machine machine(host, host, files);
        host.attach(machine.screen().display(), machine.keyboard());
        push(SDLK_F12, KMOD_NONE);
        ASSERT_TRUE(hostTakesEvents(machine));
        const std::string title = SDL_GetWindowTitle(SDL_GetWindowFromID(host.window().id()));
        EXPECT_EQ(title.rfind(c.says, 0), 0U) << title;
    }
}

// A key typed while time passes inside an operation (a tune being heard)
// reaches the keyboard at the start of the next operation, as the keys of a
// script do: so a recording that notes when keys arrived replays exactly.
TEST_F(SdlHostTest, TypedKeysArriveAtTheStartOfAnOperation) {
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    push(SDLK_a, KMOD_NONE);
    // Waits inside operations until the host has taken the key meanwhile.
    for (int wait = 0; wait < kMostSteps && SDL_HasEvent(SDL_KEYDOWN) == SDL_TRUE; ++wait)
        machine.waitWithin(milliseconds(5));
    ASSERT_EQ(SDL_HasEvent(SDL_KEYDOWN), SDL_FALSE) << "the host did not take the key in 10 s";
    EXPECT_EQ(machine.keyboard().waiting(), 0U);
    machine.pause(1);
    EXPECT_EQ(machine.keyboard().waiting(), 1U);
    EXPECT_EQ(machine.keyboard().readKey(), "a");
}

// In a replay the recorded strokes reach the keyboard as they are, one that
// no window key gives included, and keys typed in the window are ignored.
TEST_F(SdlHostTest, AReplayPressesTheRecordedKeysAndIgnoresTypedOnes) {
    RunPlan o;
    o.replay = true;
    o.keys = {{milliseconds(20), KeyStroke{0, 200}, 1}, {milliseconds(20), KeyStroke{'x', 0}, 2}};
    SdlHost host(std::move(o), window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    push(SDLK_b, KMOD_NONE);
    machine.pause(2);
    EXPECT_EQ(machine.keyboard().waiting(), 0U);
    machine.pause(3);
    EXPECT_EQ(machine.keyboard().readKey(), std::string("\0\xc8", 2));
    EXPECT_EQ(machine.keyboard().readKey(), "x");
    EXPECT_EQ(machine.keyboard().readKey(), "");
}

// A key script plays in the window as headless: its keys go to the game as
// they are, F12 (the window's screenshot key when typed) and strokes that no
// key of the window gives included, after the keys typed meanwhile.
TEST_F(SdlHostTest, ScriptedKeysReachTheGameAsTheyAreAfterTheTypedOnes) {
    RunPlan o;
    o.keys = formats::parseScript("0.02 F12\n0.02 5/200\n0.02 0/1\n0.02 Shift+F1\n", "script").keys;
    SdlHost host(std::move(o), window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    push(SDLK_b, KMOD_NONE);
    machine.pause(5);
    const std::string extended("\0", 1);
    for (const std::string& key :
         {std::string("b"), extended + "\x86", std::string("\x05"), extended + "\x01", extended + ";", std::string()})
        EXPECT_EQ(machine.keyboard().readKey(), key);
    EXPECT_TRUE(hotkeyShots().empty());
    EXPECT_TRUE(host.moreToCome());  // a person may still type
}

TEST_F(SdlHostTest, TimeFollowsTheRealClockAndClosingEndsTheRun) {
    const auto start = std::chrono::steady_clock::now();
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());

    // A pause of 40 steps (200 ms) does not return before that much real
    // time has passed since the machine started, less the frames of the
    // monitor (16.7 ms each) that the machine may run ahead while nothing
    // sounds.
    machine.pause(40);
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(200 - 17 * RealTimePacer::kMostLeadFrames));
    EXPECT_EQ(host.now(), seconds(1) / 5);
    EXPECT_LE(host.gameClock(), host.now());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    try {
        for (int step = 0; step < kMostSteps; ++step) machine.pause(1);
        FAIL() << "closing the window did not end the run in 10 s";
    } catch (const RunEnded&) {
    }
}

// A waiting loop of key reads, each as cheap as a statement: the host looks
// at the real clock only now and then, yet the loop keeps to it (less the
// two frames the machine may run ahead while nothing sounds) and a key typed
// meanwhile reaches it.
TEST_F(SdlHostTest, AWaitingLoopOfKeyReadsKeepsToTheRealClockAndSeesTypedKeys) {
    const auto start = std::chrono::steady_clock::now();
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    push(SDLK_a, KMOD_NONE);
    std::string read;
    while (host.now() < milliseconds(200)) read += machine.keyboard().readKey();
    EXPECT_EQ(read, "a");
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(200 - 17 * RealTimePacer::kMostLeadFrames));
}

// A controller plugged in while the game runs presses the game's keys; one
// unplugged is let go. SDL's virtual joystick stands in for it.
TEST_F(SdlHostTest, AGameControllerPressesTheGamesKeys) {
    // SDL drops a controller's events while no window has the keyboard's
    // focus, and a window on the dummy driver never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());

    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    // The test opened the joystick, the host the controller on it.
    ASSERT_TRUE(pauseUntil(
        machine, [id] { return SDL_GameControllerFromInstanceID(id) != nullptr; },
        "the host opened the controller plugged in"));

    const std::string extended("\0", 1);
    struct Press {
        int button;
        std::string key;
    };
    const Press presses[] = {
        {SDL_CONTROLLER_BUTTON_A, " "},
        {SDL_CONTROLLER_BUTTON_B, "\x1b"},
        {SDL_CONTROLLER_BUTTON_BACK, "\x1b"},
        {SDL_CONTROLLER_BUTTON_START, "\r"},
        {SDL_CONTROLLER_BUTTON_Y, extended + "D"},  // F10, its trap off
        {SDL_CONTROLLER_BUTTON_DPAD_UP, extended + "H"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, extended + "P"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, extended + "K"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, extended + "M"},
        {SDL_CONTROLLER_BUTTON_X, ""},  // no key
    };
    for (const Press& press : presses) {
        SDL_JoystickSetVirtualButton(joystick, press.button, 1);
        ASSERT_TRUE(hostTakesEvents(machine));
        SDL_JoystickSetVirtualButton(joystick, press.button, 0);
        ASSERT_TRUE(hostTakesEvents(machine));
        EXPECT_EQ(machine.keyboard().readKey(), press.key) << "button " << press.button;
        EXPECT_EQ(machine.keyboard().readKey(), "") << "button " << press.button << " pressed once only";
    }

    // The left stick: a push past half way is one press, held or not; it
    // presses again only after coming back to the middle.
    struct Push {
        int axis;
        Sint16 value;
        std::string key;
    };
    const Push pushes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, extended + "M"},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, ""},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, ""},
        {SDL_CONTROLLER_AXIS_LEFTX, -30000, extended + "K"},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, extended + "H"},
        {SDL_CONTROLLER_AXIS_LEFTY, 12000, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, extended + "P"},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, ""},
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, ""},
    };
    for (const Push& push : pushes) {
        SDL_JoystickSetVirtualAxis(joystick, push.axis, push.value);
        ASSERT_TRUE(hostTakesEvents(machine));
        EXPECT_EQ(machine.keyboard().readKey(), push.key) << "axis " << push.axis << " at " << push.value;
    }

    // Buttons given other roles: X the enter role, A none, Y the host's
    // screenshot; B keeps its default. A button or a role that is not
    // there is named and skipped.
    EXPECT_EQ(
        host.giveButtons({{"x", "enter"}, {"a", "none"}, {"y", "screenshot"}, {"nobutton", "esc"}, {"start", "jump"}}),
        (std::vector<std::string>{"button_nobutton = esc: a controller has no button called \"nobutton\"; skipped",
                                  "button_start = jump: there is no role called \"jump\"; skipped"}));
    const Press moved[] = {
        {SDL_CONTROLLER_BUTTON_X, "\r"},   {SDL_CONTROLLER_BUTTON_A, ""},       {SDL_CONTROLLER_BUTTON_Y, ""},
        {SDL_CONTROLLER_BUTTON_B, "\x1b"}, {SDL_CONTROLLER_BUTTON_START, "\r"},
    };
    for (const Press& press : moved) {
        SDL_JoystickSetVirtualButton(joystick, press.button, 1);
        ASSERT_TRUE(hostTakesEvents(machine));
        SDL_JoystickSetVirtualButton(joystick, press.button, 0);
        ASSERT_TRUE(hostTakesEvents(machine));
        EXPECT_EQ(machine.keyboard().readKey(), press.key) << "button " << press.button;
        EXPECT_EQ(machine.keyboard().readKey(), "") << "button " << press.button;
    }
    EXPECT_EQ(hotkeyShots().size(), 1U);  // Y's screenshot

    // Unplugged: the host closes it, and nothing comes from it any more.
    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    ASSERT_TRUE(pauseUntil(
        machine, [id] { return SDL_GameControllerFromInstanceID(id) == nullptr; },
        "the host closed the controller unplugged"));
    EXPECT_EQ(SDL_NumJoysticks(), 0);
    EXPECT_EQ(machine.keyboard().readKey(), "");
}

// A button given another role on the options' controller page has it at
// once: it reaches the game as that role's key, and the options told to be
// remembered hold it.
TEST_F(SdlHostTest, AButtonGivenARoleInTheOverlayReachesTheGameAsThatRolesKey) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlHost host({}, window(), saveTo(shotFolder()));
    DirectoryFiles files(directory.path);
    Machine machine(host, host, files);
    host.attach(machine.screen().display(), machine.keyboard());
    host.useOverlay([](const KeyBindings&) { return std::vector<HelpPage>{}; });
    std::vector<PlayerOptions> told;
    host.onOptionsChanged([&told](const PlayerOptions& now) { told.push_back(now); });

    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    ASSERT_TRUE(pauseUntil(
        machine, [id] { return SDL_GameControllerFromInstanceID(id) != nullptr; },
        "the host opened the controller plugged in"));
    const auto pressButton = [&](int button) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        EXPECT_TRUE(hostTakesEvents(machine));
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        EXPECT_TRUE(hostTakesEvents(machine));
    };
    // The options, their controller's page: X (row 3, no role) is given
    // the space role, and the left shoulder (row 7) the enter role, the
    // role before none.
    for (const SDL_Keycode key : {SDLK_F2,   SDLK_PAGEDOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN,
                                  SDLK_DOWN, SDLK_DOWN,     SDLK_LEFT, SDLK_LEFT, SDLK_LEFT,  SDLK_LEFT, SDLK_LEFT,
                                  SDLK_LEFT, SDLK_LEFT,     SDLK_LEFT, SDLK_LEFT, SDLK_LEFT,  SDLK_LEFT, SDLK_ESCAPE})
        push(key, KMOD_NONE);
    ASSERT_TRUE(hostTakesEvents(machine));
    EXPECT_FALSE(host.overlayOpen());
    EXPECT_EQ(machine.keyboard().readKey(), "");  // no key reached the game
    const std::map<std::string, std::string> given{{"x", "space"}, {"leftshoulder", "enter"}};
    EXPECT_EQ(host.options().buttons, given);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().buttons, given);

    struct Press {
        int button;
        std::string key;
    };
    const Press presses[] = {
        {SDL_CONTROLLER_BUTTON_X, " "},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "\r"},
        {SDL_CONTROLLER_BUTTON_A, " "},  // its own role still
    };
    for (const Press& press : presses) {
        pressButton(press.button);
        EXPECT_EQ(machine.keyboard().readKey(), press.key) << "button " << press.button;
        EXPECT_EQ(machine.keyboard().readKey(), "") << "button " << press.button;
    }
    // The options applied from the outside (glacius.conf at the start) give
    // the buttons not named their defaults again.
    PlayerOptions options = host.options();
    options.buttons = {{"X", "esc"}};
    EXPECT_TRUE(host.applyOptions(options).empty());
    EXPECT_EQ(host.options().buttons, (std::map<std::string, std::string>{{"x", "esc"}}));
    host.applyOptions(host.options());  // the options in force, as they are
    EXPECT_EQ(host.options().buttons, (std::map<std::string, std::string>{{"x", "esc"}}));
    pressButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(machine.keyboard().readKey(), "");
    pressButton(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(machine.keyboard().readKey(), "\x1b");

    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    ASSERT_TRUE(pauseUntil(
        machine, [id] { return SDL_GameControllerFromInstanceID(id) == nullptr; },
        "the host closed the controller unplugged"));
}

}  // namespace
}  // namespace glacius::testing
