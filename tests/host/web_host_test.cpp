// The web host's parts that are plain C++: the browser's key names, the
// files in the browser's storage, and the host's pacing against a page whose
// clock and timers the test drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/page_place.h"
#include "app/run.h"
#include "hiscore/high_score_file.h"
#include "host/shared/raster_frames.h"
#include "host/web/browser_keys.h"
#include "host/web/web_audio.h"
#include "host/web/web_files.h"
#include "host/web/web_host.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "test_support.h"

namespace glacius::testing {
namespace {

using namespace glacius::platform;
using namespace glacius::formats;
using namespace glacius::host;
using namespace glacius::host::web;

TEST(BrowserKeys, TheWindowsKeysByTheirBrowserNames) {
    struct Case {
        const char* key;
        std::optional<KeyStroke> stroke;
    };
    const Case cases[] = {
        {"Enter", KeyStroke::ofCharacter(13, scan::kEnter)},
        {"Escape", KeyStroke::ofCharacter(27, scan::kEsc)},
        {" ", KeyStroke::ofCharacter(32, scan::kSpace)},
        {"Backspace", KeyStroke::ofCharacter(8, scan::kBackspace)},
        {"Tab", KeyStroke::ofCharacter(9, scan::kTab)},
        {"ArrowUp", KeyStroke::extended(scan::kUp)},
        {"ArrowRight", KeyStroke::extended(scan::kRight)},
        {"Home", KeyStroke::extended(scan::kHome)},  // also the keypad's 7 with Num Lock off
        {"F1", KeyStroke::extended(scan::kF1)},
        {"F10", KeyStroke::extended(scan::kF10)},
        {"F11", KeyStroke::extended(scan::kF11)},
        {"a", KeyStroke::ofCharacter('a')},
        {"A", KeyStroke::ofCharacter('A')},  // Shift or Caps Lock: the browser says so
        {"~", KeyStroke::ofCharacter('~')},
        {"7", KeyStroke::ofCharacter('7')},
        {"F12", std::nullopt},  // the browser's
        {"Shift", std::nullopt},
        {"Unidentified", std::nullopt},
        {"Dead", std::nullopt},
        {"\xC3\xA9", std::nullopt},  // é: outside ASCII
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyStrokeForBrowserKey(c.key), c.stroke) << '"' << c.key << '"';
}

class MemoryStorage final : public Storage {
public:
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) override {
        const auto at = values.find(std::string(key));
        if (at == values.end()) return std::nullopt;
        return at->second;
    }
    bool put(std::string_view key, std::span<const std::uint8_t> bytes) override {
        if (refuse) return false;
        values[std::string(key)] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        return true;
    }
    std::map<std::string, std::vector<std::uint8_t>> values;
    bool refuse = false;
};

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.number();
    }
    return 0;
}

TEST(WebFiles, WritesGoToStorageAndReadsFindThemBeforeThePagesFiles) {
    testing::TemporaryDirectory directory;
    DirectoryFiles page(directory.path());
    page.writeText("pingtitl.pix", "picture");
    page.writeText("glacius.hgh", "shipped");
    MemoryStorage storage;
    WebFiles files(storage, page);
    EXPECT_EQ(files.readText("pingtitl.pix"), "picture");
    EXPECT_EQ(files.readText("glacius.hgh"), "shipped");
    files.writeText("glacius.hgh", "217\r\n\"ABC\"\r\n");
    EXPECT_EQ(files.readText("glacius.hgh"), "217\r\n\"ABC\"\r\n");
    EXPECT_EQ(page.readText("glacius.hgh"), "shipped");  // the page's own files never change
    EXPECT_EQ(errorOf([&] { files.readText("missing.hgh"); }), errors::kFileNotFound);
}

TEST(WebFiles, ARefusedWriteKeepsTheOldRecordAndIsAnAccessError) {
    testing::TemporaryDirectory directory;
    DirectoryFiles page(directory.path());
    MemoryStorage storage;
    WebFiles files(storage, page);
    files.writeText("glacius.hgh", "old");
    storage.refuse = true;
    EXPECT_EQ(errorOf([&] { files.writeText("glacius.hgh", "new"); }), errors::kPathFileAccess);
    EXPECT_EQ(files.readText("glacius.hgh"), "old");
    for (const char* name : {"", "..", "a/b"}) {
        EXPECT_EQ(errorOf([&] { files.readText(name); }), errors::kBadFileName) << name;
        EXPECT_EQ(errorOf([&] { files.writeText(name, "x"); }), errors::kBadFileName) << name;
    }
}

// Two tabs of the page share the browser's storage: a save reads the stored
// record again, and never lowers a best score the other tab stored since
// this one read it; the higher record stays and the page says so. A higher
// score is saved as always.
TEST(PagePlace, TwoTabsNeverLowerABestScoreTheOtherStored) {
    testing::TemporaryDirectory directory;
    DirectoryFiles pageFiles(directory.path());
    for (const float ours : {15891.0F, 70000.0F}) {
        MemoryStorage storage;
        const std::string key = WebFiles::keyOf("glacius.hgh");
        const std::string first = "1000\r\n\"OLD\"\r\n";
        storage.put(key, std::vector<std::uint8_t>(first.begin(), first.end()));
        app::PagePlace tabA(storage, pageFiles);
        app::PagePlace tabB(storage, pageFiles);
        std::ostringstream ignored;
        const std::unique_ptr<Files> filesA = tabA.playerFiles(ignored);
        const std::unique_ptr<Files> filesB = tabB.playerFiles(ignored);
        GameState a;
        GameState b;
        loadHighScores(a, *filesA);
        loadHighScores(b, *filesB);
        b.hiScores[0] = 68241.0F;
        b.hiNames[0] = "AAA";
        saveHighScores(b, *filesB);
        a.hiScores[0] = ours;
        a.hiNames[0] = "BBB";
        ::testing::internal::CaptureStderr();
        saveHighScores(a, *filesA);
        const std::string told = ::testing::internal::GetCapturedStderr();
        const std::vector<std::uint8_t> left = *storage.get(key);
        if (ours < 68241.0F) {
            EXPECT_EQ(std::string(left.begin(), left.end()), "68241\r\n\"AAA\"\r\n");
            EXPECT_EQ(told,
                      "glacius: kept the best score 68241 \"AAA\" that another run saved; this run's 15891 \"BBB\" is "
                      "lower\n");
        } else {
            EXPECT_EQ(std::string(left.begin(), left.end()), "70000\r\n\"BBB\"\r\n");
            EXPECT_EQ(told, "");
        }
    }
}

// A page whose clock moves only when the host sleeps, or when the test says.
class FakePage final : public Page {
public:
    double nowMs() const override { return now; }
    void sleep(double ms) override {
        ++sleeps;
        now += std::max(ms, 1.0);
        if (sleeps >= startAfterSleeps) start = true;
        if (hiddenUntilMs > 0 && now >= hiddenUntilMs) hiddenUntilMs = 0;
        if (onSleep) onSleep();
    }
    // Ends `lateMs` late, as a page that ends it at one of its own wake-ups may.
    void sleepAbout(double ms) override {
        ++looseSleeps;
        sleep(ms + lateMs);
    }
    bool started() const override { return start; }
    bool hidden() const override { return hiddenUntilMs > 0; }
    void suspendSound(bool suspended) override { soundChanges.emplace_back(now, suspended); }
    bool soundSettled() const override { return true; }
    void present(const RgbImage& picture) override {
        ++frames;
        if (keepPictures) pictures.emplace_back(now, picture);
    }

    double now = 1000.0;
    int sleeps = 0;
    int looseSleeps = 0;
    double lateMs = 0;
    int startAfterSleeps = 0;
    bool start = false;
    int frames = 0;
    bool keepPictures = false;
    std::vector<std::pair<double, RgbImage>> pictures;  // when shown, what
    double hiddenUntilMs = 0;                           // hidden until the clock reaches it
    std::vector<std::pair<double, bool>> soundChanges;  // when, suspended or not
    std::function<void()> onSleep;                      // the page's events while the host sleeps
};

struct HostRig {
    explicit HostRig(RunPlan options = {}, bool fast = false)
        : host(std::move(options), page, fast), machine(host, host, files) {
        host.attach(machine.screen().display(), machine.keyboard());
    }
    FakePage page;
    testing::TemporaryDirectory directory;
    DirectoryFiles files{directory.path()};
    WebHost host;
    Machine machine;
};

// The page's keys' roles, by KeyboardEvent.code: given, exchanged, refused
// with a reason, with Alt.
TEST(BrowserKeys, KeysAreGivenToRolesByTheirPlaces) {
    struct Binding {
        const char* what;
        KeyRole role;
        std::string key;
        std::string refused;  // the start of the reason; empty: given
        std::vector<std::pair<KeyRole, std::string>> then;
    };
    const Binding cases[] = {
        {"the defaults",
         KeyRole::Space,
         "Space",
         "",
         {{KeyRole::Space, "Space"},
          {KeyRole::Enter, "Enter"},
          {KeyRole::Esc, "Escape"},
          {KeyRole::Up, "ArrowUp"},
          {KeyRole::F10, "F10"},
          {KeyRole::Screenshot, "F12"},
          {KeyRole::Fullscreen, "Alt+Enter"},
          {KeyRole::Help, "F1"},
          {KeyRole::Options, "F2"}}},
        {"Ctrl", KeyRole::Space, "ControlLeft", "", {{KeyRole::Space, "ControlLeft"}}},
        {"spelt in another case", KeyRole::Up, "numpad8", "", {{KeyRole::Up, "Numpad8"}}},
        {"another role's key: they exchange",
         KeyRole::Enter,
         "F10",
         "",
         {{KeyRole::Enter, "F10"}, {KeyRole::F10, "Enter"}}},
        {"a letter with Alt", KeyRole::Help, "Alt+KeyH", "", {{KeyRole::Help, "Alt+KeyH"}}},
        {"a letter", KeyRole::Enter, "KeyA", "it types a character", {{KeyRole::Enter, "Enter"}}},
        {"a digit", KeyRole::Enter, "Digit1", "it types a character", {{KeyRole::Enter, "Enter"}}},
        {"a sign", KeyRole::Enter, "BracketLeft", "it types a character", {{KeyRole::Enter, "Enter"}}},
        {"Space for another role", KeyRole::Esc, "Space", "it types a character", {{KeyRole::Esc, "Escape"}}},
        {"Backspace", KeyRole::Esc, "Backspace", "it takes back a letter", {{KeyRole::Esc, "Escape"}}},
        {"Tab", KeyRole::Esc, "Tab", "it moves between the page's buttons", {{KeyRole::Esc, "Escape"}}},
        {"Shift", KeyRole::Up, "ShiftLeft", "it changes the letters typed", {{KeyRole::Up, "ArrowUp"}}},
        {"Alt+F4", KeyRole::Help, "Alt+F4", "it is the desktop's", {{KeyRole::Help, "F1"}}},
        {"a window's name for a key", KeyRole::Enter, "Return", "there is no key called", {{KeyRole::Enter, "Enter"}}},
    };
    for (const Binding& c : cases) {
        KeyBindings keys(pageKeyNaming());
        const std::string why = keys.bind(c.role, c.key);
        EXPECT_EQ(why.substr(0, c.refused.size()), c.refused) << c.what << ": " << why;
        EXPECT_EQ(why.empty(), c.refused.empty()) << c.what << ": " << why;
        for (const auto& [role, key] : c.then) {
            EXPECT_EQ(keys.keyOf(role), key) << c.what;
            EXPECT_EQ(roleOfBrowserKey(keys, key.starts_with("Alt+") ? key.substr(4) : key, key.starts_with("Alt+")),
                      role)
                << c.what;
        }
    }
}

// A key from the page: a role's key presses the role's PC key, the page's
// own roles are the page's to do, letters stay letters, and a key with Alt
// that has no role is the browser's.
TEST(WebHost, PageKeysGiveTheirRolesOrGoToTheGameAsTheyAre) {
    HostRig rig;
    std::array<std::string, kKeyRoles> keys{};
    keys[static_cast<std::size_t>(KeyRole::Space)] = "ControlLeft";
    keys[static_cast<std::size_t>(KeyRole::Up)] = "Alt+KeyQ";
    keys[static_cast<std::size_t>(KeyRole::Screenshot)] = "F9";
    keys[static_cast<std::size_t>(KeyRole::Esc)] = "KeyE";  // refused: it types a character
    EXPECT_EQ(rig.host.setKeys(keys), std::vector<std::string>{"key_esc = KeyE: it types a character; skipped"});
    std::vector<KeyRole> overlay;
    rig.host.onOverlayKey([&overlay](KeyRole role) { overlay.push_back(role); });
    using PageKey = WebHost::PageKey;
    struct Press {
        const char* code;
        const char* key;
        bool alt;
        PageKey does;
        std::string reaches;
    };
    const std::string extended("\0", 1);
    const Press presses[] = {
        {"ControlLeft", "Control", false, PageKey::Taken, " "},
        {"KeyQ", "q", true, PageKey::Taken, extended + "H"},
        {"KeyQ", "q", false, PageKey::Taken, "q"},
        {"KeyE", "E", false, PageKey::Taken, "E"},
        {"Space", " ", false, PageKey::Taken, " "},  // no role's now: the PC's Space
        {"NumpadEnter", "Enter", false, PageKey::Taken, "\r"},
        {"F9", "F9", false, PageKey::Screenshot, ""},
        {"Enter", "Enter", true, PageKey::Fullscreen, ""},
        {"F12", "F12", false, PageKey::NotTaken, ""},  // no role's now: the browser's
        {"KeyL", "l", true, PageKey::NotTaken, ""},
        {"F1", "F1", false, PageKey::Taken, ""},
    };
    for (const Press& p : presses) {
        EXPECT_EQ(rig.host.pressPageKey(p.code, p.key, p.alt), p.does) << p.code;
        EXPECT_EQ(rig.machine.keyboard().readKey(), p.reaches) << p.code;
    }
    EXPECT_EQ(overlay, std::vector<KeyRole>{KeyRole::Help});
}

TEST(WebHost, AHiddenPageStandsStillAndTakesUpWhereItStood) {
    HostRig rig;
    rig.page.start = true;
    for (int i = 0; i < 500; ++i) rig.host.advance(milliseconds(1));
    const Nanos machineBefore = rig.host.now();
    const Nanos clockBefore = rig.host.gameClock();
    // A minute in the background, noticed at the next step.
    rig.page.hiddenUntilMs = rig.page.now + 60'000.0;
    const double hiddenAt = rig.page.now;
    const int sleepsBefore = rig.page.sleeps;
    rig.host.advance(milliseconds(1));
    EXPECT_EQ(rig.host.now(), machineBefore + milliseconds(1));
    EXPECT_GE(rig.page.now - hiddenAt, 60'000.0);
    // Asleep all the while, but in long sleeps: a hidden page costs nothing.
    EXPECT_LT(rig.page.sleeps - sleepsBefore, 700);
    ASSERT_EQ(rig.page.soundChanges.size(), 2U);
    EXPECT_TRUE(rig.page.soundChanges[0].second);
    EXPECT_FALSE(rig.page.soundChanges[1].second);
    EXPECT_NEAR(rig.page.soundChanges[0].first, hiddenAt, 1.0);
    // The game's clock (the sound's) goes on from where it stood, with no
    // jump over the minute, and the machine keeps to the real clock again.
    EXPECT_LE(rig.host.gameClock() - clockBefore, milliseconds(15));
    const double backAt = rig.page.now;
    for (int i = 0; i < 1000; ++i) rig.host.advance(milliseconds(1));
    EXPECT_NEAR(rig.page.now - backAt, 1000.0, 15.0);
}

// F1 opens the help over the picture: the game stands still as on a hidden
// page, takes no key, and goes on from where it stood once Esc closes it.
TEST(WebHost, WhileTheOverlayIsOpenTheGameStandsStillAndTakesNoKey) {
    HostRig rig;
    rig.page.start = true;
    rig.page.keepPictures = true;
    std::vector<PlayerOptions> changes;
    rig.host.useOverlay(
        PlayerOptions{},
        [](const KeyBindings&) {
            return std::vector<HelpPage>{{"RULES", {"a line"}}};
        },
        [&](const PlayerOptions& o) { changes.push_back(o); });
    for (int i = 0; i < 500; ++i) rig.host.advance(milliseconds(1));
    const Nanos machineBefore = rig.host.now();
    const Nanos clockBefore = rig.host.gameClock();
    EXPECT_FALSE(rig.host.overlayKey("KeyA"));  // closed: only its own keys open it
    EXPECT_TRUE(rig.host.overlayKey("F1"));
    EXPECT_TRUE(rig.host.overlayOpen());
    // What the page shows now is the overlay, in its frame.
    ASSERT_FALSE(rig.page.pictures.empty());
    const RgbImage& shown = rig.page.pictures.back().second;
    EXPECT_EQ(shown.at(shown.width / 320, 100), kGamePalette[1]);  // one overlay pixel in
    const double openedAt = rig.page.now;
    // Three seconds later the player pages on, tries a key for the game,
    // changes the volume in the options, and closes them.
    bool keyForTheGame = false;
    rig.page.onSleep = [&] {
        if (rig.page.now < openedAt + 3000.0 || !rig.host.overlayOpen()) return;
        rig.host.press(KeyStroke::ofCharacter(' '));
        keyForTheGame = true;
        rig.host.overlayKey("F2");
        rig.host.overlayKey("ArrowLeft");
        rig.host.overlayKey("Escape");
    };
    rig.host.advance(milliseconds(1));
    EXPECT_TRUE(keyForTheGame);
    EXPECT_FALSE(rig.host.overlayOpen());
    EXPECT_EQ(rig.host.now(), machineBefore + milliseconds(1));
    EXPECT_GE(rig.page.now - openedAt, 3000.0);
    EXPECT_EQ(rig.machine.keyboard().waiting(), 0U);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].volume, 95);
    // The sound stood still with the game, and both go on from there.
    ASSERT_EQ(rig.page.soundChanges.size(), 2U);
    EXPECT_TRUE(rig.page.soundChanges[0].second);
    EXPECT_LE(rig.host.gameClock() - clockBefore, milliseconds(15));
    // The game's own picture is back.
    EXPECT_EQ(rig.page.pictures.back().second.at(1, 100), rig.host.picture().at(1, 100));
}

TEST(WebHost, TheRunWaitsAtTimeZeroForTheStartThenKeepsToTheRealClock) {
    // Also on a page that ends the waits that only keep the pace as late as
    // it may: the machine catches up as it wakes.
    for (const double lateMs : {0.0, Page::kMostLateMs - 1.0}) {
        HostRig rig;
        rig.page.lateMs = lateMs;
        rig.page.startAfterSleeps = 20;
        rig.host.advance(milliseconds(1));
        EXPECT_TRUE(rig.page.started());
        const double startedAt = rig.page.now;
        EXPECT_EQ(rig.host.now(), milliseconds(1));
        // A second of one-millisecond operations takes a second of the page's
        // clock, in sleeps of several milliseconds each, not one a step; and
        // they all only keep the pace.
        const int sleepsBefore = rig.page.sleeps;
        for (int i = 0; i < 1000; ++i) rig.host.advance(milliseconds(1));
        EXPECT_NEAR(rig.page.now - startedAt, 1000.0, 35.0) << lateMs;
        EXPECT_LT(rig.page.sleeps - sleepsBefore, 100) << lateMs;
        EXPECT_GE(rig.page.looseSleeps, rig.page.sleeps - sleepsBefore - 2) << lateMs;  // but for a blink
        EXPECT_LE(rig.host.gameClock(), rig.host.now());
    }
}

TEST(WebHost, TimeTheGameFellBehindByIsLetGo) {
    HostRig rig;
    rig.page.start = true;
    rig.host.advance(milliseconds(10));
    rig.page.now += 5000.0;  // the tab was hidden
    rig.host.advance(milliseconds(1));
    const double after = rig.page.now;
    for (int i = 0; i < 100; ++i) rig.host.advance(milliseconds(1));
    EXPECT_NEAR(rig.page.now - after, 100.0, 35.0);  // not rushed through (the machine may lead by two frames)
}

TEST(WebHost, TheFastModeRunsOnVirtualTimeAndEndsOnTime) {
    RunPlan options;
    options.until = seconds(10);
    options.keys = formats::parseScript("2 a\n", "t").keys;
    HostRig rig(std::move(options), true);
    for (int i = 0; i < 1999; ++i) rig.host.advance(milliseconds(1));
    EXPECT_EQ(rig.page.sleeps, 0);  // the page's clock did not move: no need to yield
    rig.page.now += 100.0;
    rig.machine.beginOperation(milliseconds(1));
    EXPECT_EQ(rig.page.sleeps, 1);
    EXPECT_EQ(rig.machine.keyboard().waiting(), 1U);
    EXPECT_THROW(rig.host.advance(seconds(20)), RunEnded);
    EXPECT_EQ(rig.host.now(), seconds(10));
}

TEST(WebHost, PageKeysReachTheKeyboardAndFramesAreShownWhenTheScreenChanges) {
    HostRig rig;
    rig.page.start = true;
    EXPECT_TRUE(rig.host.pressBrowserKey("Enter"));
    EXPECT_FALSE(rig.host.pressBrowserKey("F12"));
    EXPECT_EQ(rig.machine.keyboard().waiting(), 1U);
    const int first = rig.page.frames;
    rig.machine.screen().display().setGraphicsMode(false);
    for (int i = 0; i < 100; ++i) rig.host.advance(milliseconds(1));
    const int changed = rig.page.frames;
    EXPECT_GT(changed, first);
    for (int i = 0; i < 200; ++i) rig.host.advance(milliseconds(1));
    EXPECT_EQ(rig.page.frames, changed);  // a still graphics screen is not drawn again
}

// A replay in the page is opened by the program's own run, on the page's own
// place for its files, so it follows the rules of every replay: the page's
// keys do not reach the game, a key may come after the last recorded one only
// when the recorded run was ended from outside, it stops where the recorded
// run ended, the player's stored best score is not touched, and the page can
// still save what it played as a recording.
TEST(WebHost, AReplayInThePageFollowsTheRulesOfEveryReplay) {
    testing::TemporaryDirectory directory;
    copyPictures(directory.path());
    MemoryStorage storage;
    const std::vector<std::uint8_t> players{'p', 'l', 'a', 'y', 'e', 'r'};
    storage.put(WebFiles::keyOf("glacius.hgh"), players);
    DirectoryFiles pageFiles(directory.path());
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "a run ended from outside" : "a run that ended by itself");
        RecordingHeader header;
        header.program = app::kVersion;
        header.clock = {12, 34, 56};
        header.end = RunEnd{seconds(3), stopped, 0};
        const std::vector<ScriptedKey> keys{{seconds(1), KeyStroke::ofCharacter(13, scan::kEnter), 0}};
        const std::filesystem::path file = directory.path() / "replayed.rec";
        std::ofstream(file, std::ios::binary) << formatRecording(header, keys);
        app::Options options;
        options.replay = file;
        app::PagePlace place(storage, pageFiles);
        const std::unique_ptr<app::Run> run = app::Run::open(options, place);
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(run->replaying());
        FakePage page;
        page.start = true;
        WebHost host(run->plan(), page, true);
        run->start(host);
        host.press(KeyStroke::ofCharacter(27, scan::kEsc));
        EXPECT_EQ(run->machine().keyboard().waiting(), 0U);  // the page's key is not the game's
        const app::Run::Ending ending = run->play();
        EXPECT_TRUE(ending.stopped);
        // This recording of a run that ended by itself was made up: its
        // replay does not end by itself, and says so.
        EXPECT_EQ(run->finish(ending), stopped ? 0 : app::kExitWentAnotherWay);
        EXPECT_EQ(run->departure().empty(), stopped) << run->departure();
        EXPECT_EQ(run->machine().now(), seconds(3) + (stopped ? 0 : 1));
        EXPECT_EQ(host.keysPressed(), 1U);  // the recorded one
        EXPECT_EQ(host.moreToCome(), stopped);
        ASSERT_EQ(run->plan().keys.size(), 1U);  // the host took nothing from the run's plan
        EXPECT_EQ(run->plan().keys[0].stroke, keys[0].stroke);
        EXPECT_EQ(storage.get(WebFiles::keyOf("glacius.hgh")), players);
        EXPECT_NE(run->recording().find("\nrecording 2\n"), std::string::npos);
    }
}

// The page takes no screenshots at given times: a run that asks for one is
// refused at its start, as a file that cannot be written is.
TEST(WebHost, ThePageRefusesScreenshotsAtGivenTimes) {
    testing::TemporaryDirectory directory;
    MemoryStorage storage;
    DirectoryFiles pageFiles(directory.path());
    app::PagePlace place(storage, pageFiles);
    app::Options options;
    options.screenshots = {{seconds(1), "shot.png"}};
    EXPECT_EQ(app::Run::open(options, place), nullptr);
}

bool rowIs(const RgbImage& image, int y, std::uint32_t colour) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    return std::all_of(row, row + image.width, [&](std::uint32_t p) { return p == colour; });
}

TEST(WebHost, AFlashShorterThanAFrameIsShownAsABandInTheFrameTheBeamDrewItIn) {
    // Also on a page that ends the waits that only keep the pace late: the
    // frame is neither passed over nor shown a frame late.
    for (const double lateMs : {0.0, Page::kMostLateMs - 1.0}) {
        HostRig rig;
        rig.page.lateMs = lateMs;
        rig.page.start = true;
        rig.page.keepPictures = true;
        Display& display = rig.machine.screen().display();
        display.setGraphicsMode(false);
        display.clear();
        // A flash of 7.5 ms that starts 10 us into line 50 of frame 3.
        const Nanos on = RasterFrames::lineStart(3, 50) + microseconds(10);
        rig.host.advance(on);
        display.fillBox(0, 0, 319, 199, 3);
        rig.host.advance(microseconds(7500));
        display.fillBox(0, 0, 319, 199, 0);
        for (int i = 0; i < 100; ++i) rig.host.advance(milliseconds(1));

        const auto& pictures = rig.page.pictures;
        std::vector<std::size_t> lit;  // the frames shown with any of the flash
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (int y = 0; y < 200; ++y)
                if (!rowIs(pictures[i].second, y, 0x000000)) {
                    lit.push_back(i);
                    break;
                }
        // One frame, and after it the still screen, once.
        ASSERT_EQ(lit, std::vector<std::size_t>{pictures.size() - 2});
        const auto& flash = pictures[lit[0]];
        // The beam draws line 51 to line 167 while the flash lasts; the frame is
        // shown once it is whole, before the next one is.
        for (int y = 0; y < 200; ++y)
            EXPECT_TRUE(rowIs(flash.second, y, y >= 51 && y <= 167 ? 0xFFFFFF : 0x000000)) << "line " << y;
        const double shownAt = flash.first - 1000.0;
        EXPECT_GE(shownAt, static_cast<double>(RasterFrames::lineStart(3, 200)) / 1e6);
        EXPECT_LT(shownAt, static_cast<double>(RasterFrames::lineStart(4, 200)) / 1e6) << lateMs;
        EXPECT_EQ(pictures.back().second.pixels, display.render(rig.host.now()).pixels);
        // A screenshot is the display at the machine's time, not a frame.
        EXPECT_EQ(rig.host.picture().pixels, display.render(rig.host.now()).pixels);
    }
}

TEST(WebAudio, TheNodeHearsTheSpeakerBehindTheGamesClockAndMuteSilencesIt) {
    WebAudio audio;
    const SoundEntry tone{SoundEntry::Kind::Tone, 440.0, 0, 4800, 4800};
    audio.sink().queued(tone);
    float loudest = 0.0F;
    for (int i = 0; i < 8; ++i) {
        const float* out = audio.fill(512, milliseconds(20) + i * 512 * kNanosPerSecond / kSampleRate);
        for (int j = 0; j < 512; ++j) loudest = std::max(loudest, std::abs(out[j]));
    }
    EXPECT_GT(loudest, 0.1F);
    EXPECT_GT(audio.soundingFrames(), 0);
    audio.setVolume(0.0F);
    const float* out = audio.fill(512, milliseconds(120));
    for (int j = 0; j < 512; ++j) EXPECT_EQ(out[j], 0.0F);
    EXPECT_EQ(audio.framesDelivered(), 9 * 512);
}

// The node may rest only after a second of silence with nothing queued; a
// sound queued calls the page back, and after a rest of seconds the tone
// still sounds from its start on the game's clock.
TEST(WebAudio, TheNodeRestsAfterASecondOfSilenceAndASoundCallsItBack) {
    WebAudio audio;
    int calls = 0;
    audio.onSound([&calls] { ++calls; });
    const Nanos buffer = 1024 * kNanosPerSecond / kSampleRate;
    Nanos now = milliseconds(20);
    int buffers = 0;
    while (!audio.mayRest() && buffers < 200) {
        audio.fill(1024, now);
        now += buffer;
        ++buffers;
    }
    EXPECT_EQ(buffers, (kSampleRate + 1023) / 1024) << "a second of silence, and no more";

    // Five seconds later a tone is queued 20 ms ahead of the game's clock.
    now += seconds(5);
    const Samples nowSample = now * kSampleRate / kNanosPerSecond;
    const Samples start = nowSample + 960;
    audio.sink().queued(SoundEntry{SoundEntry::Kind::Tone, 440.0, start, start + 4800, start + 4800});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(audio.mayRest());
    // The node goes on where the game's clock puts it, so the tone begins
    // in its output at its own place, not cut and not late.
    Samples firstLoud = -1;
    for (Samples at = 0; at < 8 * 1024 && firstLoud < 0; at += 1024) {
        const float* out = audio.fill(1024, now);
        for (Samples i = 0; i < 1024 && firstLoud < 0; ++i) {
            if (std::abs(out[i]) > 0.05F) firstLoud = at + i;
        }
        now += buffer;
    }
    const Samples expected = start - (nowSample - AudioPacing(WebAudio::kBufferFrames).latency());
    EXPECT_GE(firstLoud, expected - 8);
    EXPECT_LE(firstLoud, expected + 32);
}

}  // namespace
}  // namespace glacius::testing
