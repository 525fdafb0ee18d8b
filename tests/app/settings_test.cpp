// The window's remembered settings: the file's lines, where it lives, and
// how it is written.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/settings.h"

namespace glacius::app {
namespace {

// Checks the settings code in two layers: parseSettings and formatSettings on plain strings, then
// readSettings, writeSettings and settingsPath against a real temporary folder and the process
// environment. The rule most cases come back to is the round trip: what is formatted or written
// must compare equal when it is parsed or read again. Lines the parser rejects are carried in the
// Settings value itself, so a read, a change and a write must go through the same object for them
// to survive.
TEST(Settings, ReadsEveryKeyAndSkipsCommentsAndBlankLines) {
    const Settings s = parseSettings(
        "# the window\n"
        "window_width = 1600\n"
        "  window_height=1200  \r\n"
        "\n"
        "window_x = -20   # on the left screen\n"
        "window_y = 0\n"
        "fullscreen = yes\n"
        "scaling = pixel-perfect\n"
        "aspect = square\n"
        "volume = 35\n");
    Settings expected;
    expected.windowWidth = 1600;
    expected.windowHeight = 1200;
    expected.windowX = -20;
    expected.windowY = 0;
    expected.fullscreen = true;
    expected.look = host::Look::PixelPerfect;
    expected.aspectCorrection = false;
    expected.volume = 35;
    EXPECT_EQ(s, expected);
    // Formatting and parsing must be inverses, so a setting that one side knows and the other does
    // not shows up here. The next line does the same for a Settings with nothing set: the text
    // written for it must not turn defaults into chosen values.
    EXPECT_EQ(parseSettings(formatSettings(expected)), expected);
    EXPECT_EQ(parseSettings(formatSettings(Settings{})), Settings{});
    EXPECT_EQ(parseSettings(""), Settings{});

    Settings more;
    more.look = host::Look::Crt;
    more.mute = true;
    more.screenshot = host::ScreenshotSize::Raw;
    more.keys["enter"] = "Keypad Enter";
    more.buttons["x"] = "f10";
    // key_ and button_ are prefixes: the rest of the name becomes the map's key, so key_enter
    // lands in keys["enter"]. The value may hold a space, as "Keypad Enter" does.
    EXPECT_EQ(parseSettings("scaling = crt\nmute = yes\nscreenshot = raw\nkey_enter = Keypad Enter\nbutton_x = f10\n"),
              more);
    EXPECT_EQ(parseSettings(formatSettings(more)), more);
}

// A bad line is skipped with a warning that names it; the lines around it
// still apply.
TEST(Settings, ABadLineIsNamedAndSkippedAndTheOthersApply) {
    struct Case {
        // A std::string and not a C string, because one case holds a NUL byte in its middle; that
        // case passes its length, 12, so that the final x after the NUL is not lost.
        std::string line;
        const char* message;
    };
    const Case cases[] = {
        {"loud", "line 2: not 'key = value': \"loud\"; skipped"},
        {"colour = blue", "line 2: no setting is called \"colour\"; skipped"},
        {"volume = 101", "line 2: volume wants a whole number from 0 to 100, not \"101\"; skipped"},
        {"volume =", "line 2: volume wants a whole number from 0 to 100, not \"\"; skipped"},
        {"window_width = 200", "line 2: window_width wants a width from 320 to 16384, not \"200\"; skipped"},
        {"window_x = 12x", "line 2: window_x wants a position from -32767 to 32767, not \"12x\"; skipped"},
        {"window_y = 99999999999",
         "line 2: window_y wants a position from -32767 to 32767, not \"99999999999\"; skipped"},
        {"fullscreen = true", "line 2: fullscreen wants yes or no, not \"true\"; skipped"},
        {"scaling = smooth", "line 2: scaling wants sharp, pixel-perfect or crt, not \"smooth\"; skipped"},
        {"key_jump = Space", "line 2: no setting is called \"key_jump\"; skipped"},
        {"button_a = jump",
         "line 2: button_a wants a role (space, enter, esc, up, down, left, right, f10, screenshot, fullscreen, "
         "help or options) or none, not \"jump\"; skipped"},
        // A broken file's bytes are quoted escaped, never sent to the terminal as they are.
        {std::string("\x1b]0;owned\x07\0x", 12), "line 2: not 'key = value': \"\\x1b]0;owned\\x07\\x00x\"; skipped"},
        {"volume = \"1\\", "line 2: volume wants a whole number from 0 to 100, not \"\\\"1\\\\\"; skipped"},
        {std::string(100, 'k') + " = 1",
         "line 2: no setting is called \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\"; skipped"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const Settings s = parseSettings("volume = 35\n" + c.line + "\nfullscreen = yes\n", &warnings);
        // Comparing the whole vector also proves that the good lines around it give no warning.
        EXPECT_EQ(warnings, std::vector<std::string>{c.message}) << c.line;
        EXPECT_EQ(s.volume, 35) << c.line;
        EXPECT_EQ(s.fullscreen, true) << c.line;
        // The rejected line is held in kept, which is what lets a later write put it back.
        EXPECT_EQ(s.kept.size(), 1U) << c.line;
    }
    std::vector<std::string> warnings;
    // For a button, none is a value of its own and is stored as such. An empty key_enter is
    // accepted silently, unlike the empty volume above, which is warned about. If button_x were
    // missing, at() would throw and fail the test.
    EXPECT_EQ(parseSettings("button_x = none\nkey_enter =\n", &warnings).buttons.at("x"), "none");
    EXPECT_TRUE(warnings.empty());
}

// Unknown and bad lines survive a write as they were, in their order, after
// the settings written; a bad line of a setting that is written gives way to
// its new value.
TEST(Settings, LinesThatWereSkippedAreKeptWhenTheFileIsWrittenAgain) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Settings&)> change;  // what the run sets before it writes
        std::vector<std::string> keptLines;     // in the file written, in order
        std::vector<std::string> goneLines;
    };
    // For the cases where the run changes nothing between reading and writing.
    const auto none = [](Settings&) {};
    const Case cases[] = {
        {"an unknown line", "bad = 1\nvolume = 40\n", none, {"bad = 1"}, {}},
        {"a newer version's lines, in their order, comments and all",
         "shader = lottes   # newer\nvolume = 40\nkey_pause = F9\n",
         none,
         {"shader = lottes   # newer", "key_pause = F9"},
         {}},
        {"a line that is no setting", "just words\n", none, {"just words"}, {}},
        {"a bad value of a setting the run does not set", "scaling = smooth\n", none, {"scaling = smooth"}, {}},
        {"a bad value of a setting the run sets",
         "volume = loud\nbad = 1\n",
         [](Settings& s) { s.volume = 70; },
         {"volume = 70", "bad = 1"},
         {"volume = loud"}},
        {"a bad role for a button", "button_a = jump\n", none, {"button_a = jump"}, {}},
        {"a bad role for a button given a good one",
         "button_a = jump\n",
         [](Settings& s) { s.buttons["a"] = "esc"; },
         {"button_a = esc"},
         {"button_a = jump"}},
    };
    // The random suffix keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("glacius-kept-" + std::to_string(std::random_device{}()));
    const std::filesystem::path file = dir / "glacius.conf";
    for (const Case& c : cases) {
        // Made anew for each case, since the end of the loop removes it; no case sees a file left
        // by the one before.
        std::filesystem::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read.
        std::ofstream(file) << c.text;
        std::vector<std::string> warnings;
        Settings s = readSettings(file, &warnings);
        // Each case's text holds at least one line the parser rejects, so silence here would mean
        // it was dropped unnoticed.
        EXPECT_FALSE(warnings.empty()) << c.what;
        c.change(s);
        writeSettings(file, s);
        std::ifstream in(file);
        std::vector<std::string> lines;
        // Whole-line comments are left out of the comparison. A kept line with a comment at its
        // end, such as the shader one, does not start with # and stays in.
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("#")) lines.push_back(line);
        // Where the next search starts: one past the last line found. If shader is found at index
        // 3, key_pause is looked for from index 4, so swapped lines fail even though both are
        // present.
        std::size_t at = 0;
        for (const std::string& kept : c.keptLines) {
            const auto found = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), kept);
            ASSERT_NE(found, lines.end()) << c.what << ": \"" << kept << "\" not kept in order";
            at = static_cast<std::size_t>(found - lines.begin()) + 1;
        }
        for (const std::string& gone : c.goneLines)
            EXPECT_EQ(std::find(lines.begin(), lines.end(), gone), lines.end()) << c.what << ": " << gone;
        // Read again, the file gives the same settings and keeps the same
        // lines, once each however often it is written.
        Settings again = readSettings(file);
        writeSettings(file, again);
        EXPECT_EQ(readSettings(file), again) << c.what;
        std::filesystem::remove_all(dir);
    }
}

TEST(Settings, LiveInTheUsersConfigurationDirectory) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the variables are changed, because setenv and unsetenv may invalidate what
    // getenv returned. Afterwards the pointers are only compared with null, to tell an unset
    // variable from an empty one.
    const std::string config = savedConfig != nullptr ? savedConfig : "";
    const std::string home = savedHome != nullptr ? savedHome : "";

    setenv("XDG_CONFIG_HOME", "/tmp/conf", 1);
    setenv("HOME", "/home/penguin", 1);
    EXPECT_EQ(settingsPath(), std::filesystem::path("/tmp/conf/glacius/glacius.conf"));
    setenv("XDG_CONFIG_HOME", "relative/conf", 1);  // not absolute: not to be used
    EXPECT_EQ(settingsPath(), std::filesystem::path("/home/penguin/.config/glacius/glacius.conf"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsPath(), std::filesystem::path("/home/penguin/.config/glacius/glacius.conf"));
    unsetenv("HOME");  // then the password file's home, as for the game folder
    // An account may have no password entry or no absolute home; the fallback is then not checked.
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/') {
        EXPECT_EQ(settingsPath(), std::filesystem::path(user->pw_dir) / ".config/glacius/glacius.conf");
    }

    // Both variables are unset by now, so one that was unset at the start needs nothing done.
    if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome != nullptr) setenv("HOME", home.c_str(), 1);
}

TEST(Settings, AreWrittenWholeBesideTheFileAndRenamedOverIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("glacius-settings-" + std::to_string(std::random_device{}()));
    // The glacius folder in between is not created here, so the first write has to make it.
    const std::filesystem::path file = dir / "glacius" / "glacius.conf";
    EXPECT_EQ(readSettings(file), Settings{});  // none yet: no settings, no error

    Settings s;
    s.windowWidth = 1280;
    s.windowHeight = 960;
    s.fullscreen = false;
    writeSettings(file, s);  // makes the directory too
    EXPECT_EQ(readSettings(file), s);
    s.volume = 70;
    // This time the file exists already, so the write must replace it; the .new file looked for
    // below must be gone once it has.
    writeSettings(file, s);
    EXPECT_EQ(readSettings(file), s);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));

    // A file that is not one, and a directory that cannot be made.
    std::filesystem::create_directories(dir / "a-directory");
    // Unlike the missing file above, a name that exists but is a folder is an error.
    EXPECT_THROW(readSettings(dir / "a-directory"), SettingsError);
    std::ofstream(dir / "plain") << "x";
    // plain is a regular file, so no folder can be made at that path to hold glacius.conf.
    EXPECT_THROW(writeSettings(dir / "plain" / "glacius.conf", s), SettingsError);
    // A file that cannot be written is named with the system's reason, not
    // by the game's error number, which means nothing to a player here.
    std::filesystem::create_directories(dir / "taken" / "glacius.conf");
    // Caught by hand and not with EXPECT_THROW, since the text of the message is checked as well;
    // reaching the line after the call means nothing was thrown.
    try {
        writeSettings(dir / "taken" / "glacius.conf", s);
        ADD_FAILURE() << "a folder at the settings' name was written over";
    } catch (const SettingsError& e) {
        // The whole text is compared, so an error number added before or after it would fail.
        EXPECT_EQ(std::string(e.what()),
                  "cannot write \"" + (dir / "taken" / "glacius.conf").string() + "\": not a regular file");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glacius::app
