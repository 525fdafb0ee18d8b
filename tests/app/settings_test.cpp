// The window's remembered settings: the file's lines, where it lives, and
// how it is written.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/settings.h"

namespace glacius::app {
namespace {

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
    EXPECT_EQ(parseSettings(formatSettings(expected)), expected);
    EXPECT_EQ(parseSettings(formatSettings(Settings{})), Settings{});
    EXPECT_EQ(parseSettings(""), Settings{});

    Settings more;
    more.look = host::Look::Crt;
    more.mute = true;
    more.screenshot = host::ScreenshotSize::Raw;
    more.keys["enter"] = "Keypad Enter";
    more.buttons["x"] = "f10";
    EXPECT_EQ(parseSettings("scaling = crt\nmute = yes\nscreenshot = raw\nkey_enter = Keypad Enter\nbutton_x = f10\n"),
              more);
    EXPECT_EQ(parseSettings(formatSettings(more)), more);
}

TEST(Settings, ABadLineIsNamed) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"volume = 35\nloud\n", "line 2: not 'key = value': \"loud\""},
        {"colour = blue\n", "line 1: no setting is called \"colour\""},
        {"volume = 101\n", "line 1: volume wants a whole number from 0 to 100, not \"101\""},
        {"volume =\n", "line 1: volume wants a whole number from 0 to 100, not \"\""},
        {"window_width = 200\n", "line 1: window_width wants a width from 320 to 16384, not \"200\""},
        {"window_x = 12x\n", "line 1: window_x wants a position from -32767 to 32767, not \"12x\""},
        {"window_y = 99999999999\n", "line 1: window_y wants a position from -32767 to 32767, not \"99999999999\""},
        {"fullscreen = true\n", "line 1: fullscreen wants yes or no, not \"true\""},
        {"scaling = smooth\n", "line 1: scaling wants sharp, pixel-perfect or crt, not \"smooth\""},
        // A broken file's bytes are quoted escaped, never sent to the terminal as they are.
        {std::string("\x1b]0;owned\x07\0x\n", 12), "line 1: not 'key = value': \"\\x1b]0;owned\\x07\\x00x\""},
        {"volume = \"1\\\n", "line 1: volume wants a whole number from 0 to 100, not \"\\\"1\\\\\""},
        {std::string(100, 'k') + " = 1\n", "line 1: no setting is called \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\""},
    };
    for (const Case& c : cases) {
        try {
            parseSettings(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Settings, LiveInTheUsersConfigurationDirectory) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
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
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/') {
        EXPECT_EQ(settingsPath(), std::filesystem::path(user->pw_dir) / ".config/glacius/glacius.conf");
    }

    if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome != nullptr) setenv("HOME", home.c_str(), 1);
}

TEST(Settings, AreWrittenWholeBesideTheFileAndRenamedOverIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("glacius-settings-" + std::to_string(std::random_device{}()));
    const std::filesystem::path file = dir / "glacius" / "glacius.conf";
    EXPECT_EQ(readSettings(file), Settings{});  // none yet: no settings, no error

    Settings s;
    s.windowWidth = 1280;
    s.windowHeight = 960;
    s.fullscreen = false;
    writeSettings(file, s);  // makes the directory too
    EXPECT_EQ(readSettings(file), s);
    s.volume = 70;
    writeSettings(file, s);
    EXPECT_EQ(readSettings(file), s);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));

    // A file that is not one, and a directory that cannot be made.
    std::filesystem::create_directories(dir / "a-directory");
    EXPECT_THROW(readSettings(dir / "a-directory"), SettingsError);
    std::ofstream(dir / "plain") << "x";
    EXPECT_THROW(writeSettings(dir / "plain" / "glacius.conf", s), SettingsError);
    // A file that cannot be written is named with the system's reason, not
    // by the game's error number, which means nothing to a player here.
    std::filesystem::create_directories(dir / "taken" / "glacius.conf");
    try {
        writeSettings(dir / "taken" / "glacius.conf", s);
        ADD_FAILURE() << "a folder at the settings' name was written over";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write \"" + (dir / "taken" / "glacius.conf").string() + "\": not a regular file");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glacius::app
