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
//                           its name in the window (key_bindings.h)
//   button_a = space        the role a controller's button has, or none
//
// Every key may be left out. A run in a window reads the file at its start
// and writes it back when the player's options change and at its end (to a
// file beside it, then renamed over it, so a crash never leaves half a
// file); a command-line option overrides its setting for that run only and
// is not written. A line that is unknown or bad is skipped with a warning
// that names it, and every other line still applies; the file is written
// back with such lines as they were, after the others, so that a newer
// version's settings survive a run of this one (a bad line of a setting
// that the run writes gives way to the value written). The window checks
// the names of keys and buttons and skips, with a warning, those it has
// not. A file that cannot be read is reported, ignored and left as it is.
// The headless mode never reads or writes it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/player_options.h"

namespace glacius::app {

// A line that was skipped: its key (empty for a line that is no 'key =
// value') and the line as it was in the file.
struct KeptLine {
    std::string key;
    std::string line;

    friend bool operator==(const KeptLine&, const KeptLine&) = default;
};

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
    std::map<std::string, std::string> buttons;  // button_<button>: button name -> role name or "none"
    std::vector<KeptLine> kept;                  // the lines skipped, in the file's order

    // Whether a line of the key was skipped as bad (its setting then is not
    // written unless the run sets it).
    bool keepsLineOf(std::string_view key) const;

    friend bool operator==(const Settings&, const Settings&) = default;
};

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the settings live, from $XDG_CONFIG_HOME or $HOME; none when
// neither is set.
std::optional<std::filesystem::path> settingsPath();

// The settings a file's text holds. A line that is unknown or bad is
// skipped and kept (Settings::kept), with a warning in `warnings` that
// names it ("line 3: no setting is called "bad"; skipped").
Settings parseSettings(const std::string& text, std::vector<std::string>* warnings = nullptr);

// The text of a settings file, with a comment that explains each key, and
// the lines kept after the rest.
std::string formatSettings(const Settings& settings);

// Reads the file: no settings when it does not exist; throws SettingsError
// when it cannot be read (or is larger than 64 KiB). Warnings as for
// parseSettings.
Settings readSettings(const std::filesystem::path& file, std::vector<std::string>* warnings = nullptr);

// Writes the file safely (beside it first, then renamed over it), making its
// directory when needed; throws SettingsError when it cannot.
void writeSettings(const std::filesystem::path& file, const Settings& settings);

}  // namespace glacius::app
