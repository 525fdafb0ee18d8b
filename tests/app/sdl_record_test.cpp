// A session played in the window on SDL's dummy video driver, with keys
// sent as SDL events the way a keyboard sends them, and recorded: its replay,
// headless and in the window, shows the same screens at the same times,
// plays the same sound and leaves the same high-score file. And a key script
// plays the same in the window as headless, a stall of the computer
// notwithstanding.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/window_run.h"
#include "binary_run.h"
#include "formats/key_script.h"
#include "test_support.h"

namespace glacius {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::runGlacius;

// Runs the test's body in `directory`, as the game runs in its own folder.
struct InDirectory {
    explicit InDirectory(const fs::path& directory) : before(fs::current_path()) { fs::current_path(directory); }
    ~InDirectory() { fs::current_path(before); }
    fs::path before;
};

struct TimedKey {
    double at;  // real seconds from the window's start
    SDL_Keycode key;
    Uint16 modifiers;
};

std::vector<std::string> shots(const std::string& prefix, double every) {
    std::vector<std::string> arguments;
    for (int i = 1; i <= 10; ++i)
        arguments.insert(arguments.end(),
                         {"--screenshot", std::to_string(every * i) + ":" + prefix + std::to_string(i) + ".png"});
    return arguments;
}

void expectSameFiles(const fs::path& a, const std::string& prefixA, const fs::path& b, const std::string& prefixB) {
    for (int i = 1; i <= 10; ++i) {
        const std::string shot = fileText(a / (prefixA + std::to_string(i) + ".png"));
        ASSERT_FALSE(shot.empty()) << i;
        EXPECT_TRUE(shot == fileText(b / (prefixB + std::to_string(i) + ".png"))) << "screenshot " << i << " differs";
    }
    const std::string wav = fileText(a / (prefixA + ".wav"));
    EXPECT_GT(wav.size(), 44U);
    EXPECT_TRUE(wav == fileText(b / (prefixB + ".wav"))) << "the sound differs";
}

// Plays in the window in the current folder, recorded to w.rec with its
// sound in w.wav and screenshots every `shotEvery` s: types `keys` at their
// real times and closes the window at `closeAt`. Returns the exit status;
// `unsent` counts the events SDL would not take.
int playInTheWindow(const std::vector<TimedKey>& keys, double shotEvery, double closeAt, int& unsent) {
    std::vector<std::string> arguments = {"--clock", "01:02:03", "--record", "w.rec", "--audio-out", "w.wav"};
    const std::vector<std::string> windowShots = shots("w", shotEvery);
    arguments.insert(arguments.end(), windowShots.begin(), windowShots.end());
    const app::Options options = app::parseCommandLine(arguments);
    std::atomic<int> failed{0};
    std::thread typist([&] {
        while (SDL_WasInit(SDL_INIT_VIDEO) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        const auto at = [&](double seconds) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(seconds)));
        };
        for (const TimedKey& k : keys) {
            at(k.at);
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = k.key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(k.key);
            event.key.keysym.mod = k.modifiers;
            if (SDL_PushEvent(&event) != 1) ++failed;
        }
        at(closeAt);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (SDL_PushEvent(&quit) != 1) ++failed;
    });
    const int status = app::runWindowed(options);
    typist.join();
    unsent = failed.load();
    return status;
}

// Plays `keys` in the window with the settings `conf`, recorded; then
// replays the recording headless and in the window, with the keys' default
// roles, and compares.
void playRecordAndReplay(const std::vector<TimedKey>& keys, const std::string& conf) {
    testing::TemporaryDirectory played;
    testing::copyPictures(played.path());  // and no glacius.hgh: a first run
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("XDG_CONFIG_HOME", (played.path() / ".config").c_str(), 1);  // the window's settings
    fs::create_directories(played.path() / ".config" / "glacius");
    std::ofstream(played.path() / ".config" / "glacius" / "glacius.conf") << conf;

    const double closeAt = 26.0;
    int unsent = 0;
    int status = -1;
    {
        InDirectory here(played.path());
        status = playInTheWindow(keys, 2.2, closeAt, unsent);
    }
    ASSERT_EQ(status, 0);
    ASSERT_EQ(unsent, 0);

    // Every key the game received, in order, and the window's close.
    const std::string recording = fileText(played.path() / "w.rec");
    const formats::KeyScript script = formats::parseScript(recording, "w.rec");
    ASSERT_TRUE(script.recording);
    EXPECT_TRUE(script.recording->end.stopped);
    EXPECT_EQ(script.recording->highScoreFile.state, formats::StartingFile::State::Missing);
    std::string received;
    for (const auto& key : script.keys) received += formats::keyName(key.stroke) + " ";
    EXPECT_EQ(received, "Space Enter Space Up Space Esc Space x Y z ");

    testing::TemporaryDirectory headless;
    testing::copyPictures(headless.path());
    std::vector<std::string> replay = {
        "--replay", (played.path() / "w.rec").string(), "--keep-files", "kept", "--audio-out", "h.wav"};
    const std::vector<std::string> headlessShots = shots("h", 2.2);
    replay.insert(replay.end(), headlessShots.begin(), headlessShots.end());
    const testing::BinaryRun fast = runGlacius(headless.path(), replay);
    ASSERT_EQ(fast.status, 0) << fast.err;
    EXPECT_EQ(fast.err, "");
    expectSameFiles(played.path(), "w", headless.path(), "h");
    EXPECT_EQ(fileText(played.path() / "glacius.hgh"), fileText(headless.path() / "kept" / "glacius.hgh"));

    testing::TemporaryDirectory watched;
    testing::copyPictures(watched.path());
    ::setenv("XDG_CONFIG_HOME", (watched.path() / ".config").c_str(), 1);  // the keys' default roles
    replay = {"--replay", (played.path() / "w.rec").string(), "--window", "--keep-files", "kept", "--audio-out",
              "v.wav"};
    const std::vector<std::string> watchedShots = shots("v", 2.2);
    replay.insert(replay.end(), watchedShots.begin(), watchedShots.end());
    const testing::BinaryRun slow = runGlacius(watched.path(), replay, testing::headlessSdl());
    ASSERT_EQ(slow.status, 0) << slow.err;
    EXPECT_EQ(slow.out, fast.out);
    expectSameFiles(played.path(), "w", watched.path(), "v");
    EXPECT_EQ(fileText(played.path() / "glacius.hgh"), fileText(watched.path() / "kept" / "glacius.hgh"));
}

TEST(WindowRecording, ASessionPlayedInTheWindowReplaysExactly) {
    // Skip the intro, play a turn with the keypad's 8 for Up (Num Lock is
    // off), end the game, and enter a name for the new best score; then
    // close the window.
    playRecordAndReplay(
        {
            {1.5, SDLK_SPACE, KMOD_NONE},
            {4, SDLK_RETURN, KMOD_NONE},
            {6, SDLK_SPACE, KMOD_NONE},
            {7, SDLK_KP_8, KMOD_NONE},
            {8, SDLK_SPACE, KMOD_NONE},
            {11, SDLK_ESCAPE, KMOD_NONE},
            {14, SDLK_SPACE, KMOD_NONE},
            {22, SDLK_x, KMOD_NONE},
            {23, SDLK_y, KMOD_LSHIFT},
            {24, SDLK_z, KMOD_NONE},
        },
        "");
}

// The same session with its keys given other keys: the game sees, and the
// recording keeps, the PC keys of the roles, so that it replays the same
// with the default keys. The letters of the name stay the letters typed.
TEST(WindowRecording, ASessionPlayedWithKeysMovedReplaysExactlyWithTheDefaultKeys) {
    playRecordAndReplay(
        {
            {1.5, SDLK_LCTRL, KMOD_LCTRL},
            {4, SDLK_F5, KMOD_NONE},
            {6, SDLK_LCTRL, KMOD_LCTRL},
            {7, SDLK_q, KMOD_LALT},
            {8, SDLK_LCTRL, KMOD_LCTRL},
            {11, SDLK_DELETE, KMOD_NONE},
            {14, SDLK_LCTRL, KMOD_LCTRL},
            {22, SDLK_x, KMOD_NONE},
            {23, SDLK_y, KMOD_LSHIFT},
            {24, SDLK_z, KMOD_NONE},
        },
        "key_space = Left Ctrl\nkey_enter = F5\nkey_up = Alt+Q\nkey_esc = Delete\n");
}

// The help and the options opened between two keys: the game stands still
// while they show, takes none of their keys, and the recording replays
// headless exactly, screens and sound.
TEST(WindowRecording, ARunAcrossTheOverlayRecordsOnlyTheGamesKeysAndReplaysExactly) {
    testing::TemporaryDirectory played;
    testing::copyPictures(played.path());
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("XDG_CONFIG_HOME", (played.path() / ".config").c_str(), 1);

    // The help is open from 5 s to 7 s and the options from 11 s to 12.5 s
    // (real time); the arrows, Space, Return and Esc typed there are the
    // overlay's. Left in the options turns the volume down to 95.
    const std::vector<TimedKey> keys = {
        {1.5, SDLK_SPACE, KMOD_NONE},  {4, SDLK_RETURN, KMOD_NONE},  {5, SDLK_F1, KMOD_NONE},
        {5.5, SDLK_RIGHT, KMOD_NONE},  {6, SDLK_DOWN, KMOD_NONE},    {6.3, SDLK_SPACE, KMOD_NONE},
        {6.6, SDLK_RETURN, KMOD_NONE}, {7, SDLK_ESCAPE, KMOD_NONE},  {9, SDLK_SPACE, KMOD_NONE},
        {11, SDLK_F2, KMOD_NONE},      {11.5, SDLK_DOWN, KMOD_NONE}, {12, SDLK_UP, KMOD_NONE},
        {12.2, SDLK_LEFT, KMOD_NONE},  {12.5, SDLK_F2, KMOD_NONE},   {14, SDLK_ESCAPE, KMOD_NONE},
        {16, SDLK_SPACE, KMOD_NONE},
    };
    const double closeAt = 18.0;
    int unsent = 0;
    int status = -1;
    {
        InDirectory here(played.path());
        status = playInTheWindow(keys, 1.4, closeAt, unsent);
    }
    ASSERT_EQ(status, 0);
    ASSERT_EQ(unsent, 0);

    const formats::KeyScript script = formats::parseScript(fileText(played.path() / "w.rec"), "w.rec");
    std::string received;
    for (const auto& key : script.keys) received += formats::keyName(key.stroke) + " ";
    EXPECT_EQ(received, "Space Enter Space Esc Space ");
    // The volume chosen is remembered at once.
    EXPECT_NE(fileText(played.path() / ".config" / "glacius" / "glacius.conf").find("\nvolume = 95\n"),
              std::string::npos);
    // The game's time stood still while the overlay showed: the keys after
    // it come that much earlier on the game's clock than on the real one.
    ASSERT_EQ(script.keys.size(), 5U);
    const auto seconds = [&](std::size_t i) { return platform::toSeconds(script.keys[i].at); };
    EXPECT_NEAR(seconds(2), 9.0 - 2.0, 0.35);
    EXPECT_NEAR(seconds(3), 14.0 - 2.0 - 1.5, 0.35);

    testing::TemporaryDirectory headless;
    testing::copyPictures(headless.path());
    std::vector<std::string> replay = {
        "--replay", (played.path() / "w.rec").string(), "--keep-files", "kept", "--audio-out", "w.wav"};
    const std::vector<std::string> headlessShots = shots("w", 1.4);
    replay.insert(replay.end(), headlessShots.begin(), headlessShots.end());
    const testing::BinaryRun fast = runGlacius(headless.path(), replay);
    ASSERT_EQ(fast.status, 0) << fast.err;
    expectSameFiles(played.path(), "w", headless.path(), "w");
}

TEST(WindowRecording, AKeyScriptPlaysTheSameInTheWindowAsHeadless) {
    testing::TemporaryDirectory window;
    testing::TemporaryDirectory headless;
    const std::string script = "1.5 Space\n4 Enter\n6 Space\n7 Up\n8 Space\n9.5 F10\n10.5 Space\n";
    for (const fs::path& dir : {window.path(), headless.path()}) {
        testing::copyPictures(dir);
        testing::writeFile(dir / "game.keys", script);
    }
    std::vector<std::string> arguments = {"--clock", "05:06:07", "--keys",      "game.keys",
                                          "--until", "12",       "--audio-out", "k.wav"};
    const std::vector<std::string> keyShots = shots("k", 1.15);
    arguments.insert(arguments.end(), keyShots.begin(), keyShots.end());
    // The computer stalls for half a second (the window host lets the lost
    // time go): the keys still come at the game's own times.
    const testing::BinaryRun inWindow =
        runGlacius(window.path(), arguments, testing::headlessSdl(),
                   {{std::chrono::milliseconds(2500), SIGSTOP}, {std::chrono::milliseconds(3000), SIGCONT}});
    ASSERT_EQ(inWindow.status, 0) << inWindow.err;
    arguments.push_back("--headless");
    const testing::BinaryRun alone = runGlacius(headless.path(), arguments);
    ASSERT_EQ(alone.status, 0) << alone.err;
    expectSameFiles(window.path(), "k", headless.path(), "k");
}

// A signal ends a run in the window as it ends one without: status 128 + N,
// the recording written, the WAV complete, no temporary file left.
// An option the player changes (here Alt+Enter's fullscreen) is written to
// glacius.conf at once, not only at the end, so that a run that crashes
// later keeps it; the line it did not know stays, and --volume, the
// command line's, is not written.
TEST(WindowRecording, TheWindowWritesItsSettingsWhenAnOptionChanges) {
    testing::TemporaryDirectory here;
    testing::copyPictures(here.path());
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("XDG_CONFIG_HOME", (here.path() / ".config").c_str(), 1);
    const fs::path conf = here.path() / ".config" / "glacius" / "glacius.conf";
    fs::create_directories(conf.parent_path());
    std::ofstream(conf) << "volume = 30\nnewer = setting\n";
    std::string whileRunning;
    int status = -1;
    {
        InDirectory in(here.path());
        const app::Options options = app::parseCommandLine({"--until", "3", "--volume", "80"});
        std::thread typist([&] {
            while (SDL_WasInit(SDL_INIT_VIDEO) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = SDLK_RETURN;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            event.key.keysym.mod = KMOD_LALT;
            SDL_PushEvent(&event);
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            whileRunning = fileText(conf);
        });
        status = app::runWindowed(options);
        typist.join();
    }
    ASSERT_EQ(status, 0);
    EXPECT_NE(whileRunning.find("fullscreen = yes\n"), std::string::npos) << whileRunning;
    const std::string atTheEnd = fileText(conf);
    for (const std::string& text : {whileRunning, atTheEnd}) {
        EXPECT_NE(text.find("\nnewer = setting\n"), std::string::npos) << text;
        EXPECT_NE(text.find("volume = 30\n"), std::string::npos) << text;
    }
    EXPECT_NE(atTheEnd.find("fullscreen = yes\n"), std::string::npos) << atTheEnd;
}

TEST(WindowRecording, ASignalEndsAWindowRunAsItEndsAHeadlessOne) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        const testing::BinaryRun run =
            runGlacius(directory.path(),
                       {"--clock", "05:06:07", "--until", "60", "--record", "w.rec", "--audio-out", "w.wav",
                        "--screenshot", "0.5:first.png"},
                       testing::headlessSdl(), {{std::chrono::milliseconds(0), signal, "first.png"}});
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        EXPECT_NE(fileText(directory.path() / "w.rec").find(" stopped\n"), std::string::npos);
        EXPECT_TRUE(testing::isCompleteWav(directory.path() / "w.wav"));
        for (const auto& entry : fs::directory_iterator(directory.path()))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".new")) << entry.path();
    }
}

}  // namespace
}  // namespace glacius
