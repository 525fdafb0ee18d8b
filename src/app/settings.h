// The window's remembered settings: $XDG_CONFIG_HOME/glacius/glacius.conf
// (~/.config/glacius/glacius.conf without it), plain text, one `key = value`
// a line, `#` starting a comment:
//
//   window_width = 1280     the window's size in its pixels, at least 320x240
//   window_height = 960
//   window_x = 320          where the window frame's top left corner was
//   window_y = 60
//   fullscreen = no         yes: on the whole desktop
//   scaling = sharp         sharp, pixel-perfect (see --pixel-perfect) or crt
//   aspect = monitor        monitor (4:3) or square (see --no-aspect)
//   volume = 100            0..100
//   mute = no               yes: no sound, whatever the volume
//   screenshot = as-seen    as-seen (1600x1200, as drawn) or raw (320x200)
//   key_enter = Return      the key that gives a role (player_options.h), by
//                           its name in the window
//   button_a = space        the role a controller's button has
//
// Every key may be left out. A run in a window reads the file at its start
// and writes it back at its end (to a file beside it, then renamed over it,
// so a crash never leaves half a file); a command-line option overrides its
// setting for that run only and is not written. A file that cannot be read
// or has a bad line is reported and ignored, and left as it is. The
// headless mode never reads or writes it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/shared/player_options.h"

namespace glacius::app {

struct Settings {
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    std::optional<int> windowX;
    std::optional<int> windowY;
    std::optional<bool> fullscreen;
    std::optional<host::Look> look;        // scaling = sharp | pixel-perfect | crt
    std::optional<bool> aspectCorrection;  // aspect = monitor
    std::optional<int> volume;
    std::optional<bool> mute;
    std::optional<host::ScreenshotSize> screenshot;
    std::map<std::string, std::string> keys;     // key_<role>: role name -> the window's key name
    std::map<std::string, std::string> buttons;  // button_<button>: button name -> role name

    friend bool operator==(const Settings&, const Settings&) = default;
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the settings live, from $XDG_CONFIG_HOME or $HOME; none when
// neither is set.
std::optional<std::filesystem::path> settingsPath();

// The settings a file's text holds; throws SettingsError naming the line.
Settings parseSettings(const std::string& text);

// The text of a settings file, with a comment that explains each key.
std::string formatSettings(const Settings& settings);

// Reads the file: no settings when it does not exist; throws SettingsError
// when it cannot be read or is broken.
Settings readSettings(const std::filesystem::path& file);

// Writes the file safely (beside it first, then renamed over it), making its
// directory when needed; throws SettingsError when it cannot.
void writeSettings(const std::filesystem::path& file, const Settings& settings);

}  // namespace glacius::app
