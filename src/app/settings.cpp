#include "app/settings.h"

#include "app/game_folders.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "formats/excerpt.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/quoting.h"

namespace glacius::app {

namespace {

using formats::quotedExcerpt;

constexpr std::size_t kLongestFile = 64 * 1024;

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<int> wholeNumber(const std::string& text, int lowest, int highest) {
    if (text.empty() || text.size() > 7) return std::nullopt;
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return std::nullopt;
    for (std::size_t i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int value = std::stoi(text);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

std::optional<bool> choice(const std::string& text, const char* yes, const char* no) {
    if (text == yes) return true;
    if (text == no) return false;
    return std::nullopt;
}

// One key: its name, and how its value is read into the settings.
struct Key {
    const char* name;
    const char* wants;  // for the error message
    bool (*read)(Settings&, const std::string&);
};

template <std::optional<int> Settings::*field, int lowest, int highest>
bool readNumber(Settings& s, const std::string& v) {
    s.*field = wholeNumber(v, lowest, highest);
    return (s.*field).has_value();
}

template <std::optional<bool> Settings::*field>
bool readChoice(Settings& s, const std::string& v, const char* yes, const char* no) {
    s.*field = choice(v, yes, no);
    return (s.*field).has_value();
}

constexpr int kFarthest = 32767;

const Key kKeys[] = {
    {"window_width", "a width from 320 to 16384", readNumber<&Settings::windowWidth, 320, 16384>},
    {"window_height", "a height from 240 to 16384", readNumber<&Settings::windowHeight, 240, 16384>},
    {"window_x", "a position from -32767 to 32767", readNumber<&Settings::windowX, -kFarthest, kFarthest>},
    {"window_y", "a position from -32767 to 32767", readNumber<&Settings::windowY, -kFarthest, kFarthest>},
    {"fullscreen", "yes or no",
     [](Settings& s, const std::string& v) { return readChoice<&Settings::fullscreen>(s, v, "yes", "no"); }},
    {"scaling", "sharp, pixel-perfect or crt",
     [](Settings& s, const std::string& v) {
         s.look = v == "sharp"           ? std::optional(host::Look::Sharp)
                  : v == "pixel-perfect" ? std::optional(host::Look::PixelPerfect)
                  : v == "crt"           ? std::optional(host::Look::Crt)
                                         : std::nullopt;
         return s.look.has_value();
     }},
    {"aspect", "monitor or square",
     [](Settings& s, const std::string& v) {
         return readChoice<&Settings::aspectCorrection>(s, v, "monitor", "square");
     }},
    {"volume", "a whole number from 0 to 100", readNumber<&Settings::volume, 0, 100>},
    {"mute", "yes or no",
     [](Settings& s, const std::string& v) { return readChoice<&Settings::mute>(s, v, "yes", "no"); }},
    {"screenshot", "as-seen or raw",
     [](Settings& s, const std::string& v) {
         s.screenshot = v == "as-seen" ? std::optional(host::ScreenshotSize::AsSeen)
                        : v == "raw"   ? std::optional(host::ScreenshotSize::Raw)
                                       : std::nullopt;
         return s.screenshot.has_value();
     }},
};

const char* lookName(host::Look look) {
    switch (look) {
        case host::Look::PixelPerfect: return "pixel-perfect";
        case host::Look::Crt: return "crt";
        case host::Look::Sharp: break;
    }
    return "sharp";
}

// key_<role> = <key> and button_<button> = <role>: the key's and the
// button's names are the window's to check. False for a key of neither kind
// (a role this version does not know is such a key); `wants` says what the
// value should have been when it is not.
bool readMapping(Settings& s, const std::string& key, const std::string& value, std::string& wants) {
    if (key.starts_with("key_")) {
        const std::string role = key.substr(4);
        if (!host::keyRoleNamed(role)) return false;
        if (!value.empty()) s.keys[role] = value;
        return true;
    }
    if (key.starts_with("button_") && key.size() > 7) {
        if (value != "none" && !host::keyRoleNamed(value)) {
            wants =
                "a role (space, enter, esc, up, down, left, right, f10, screenshot, fullscreen, help or options) "
                "or none";
            return true;
        }
        s.buttons[key.substr(7)] = value;
        return true;
    }
    return false;
}

// Whether the settings hold a value for the key: its line is then written
// from them, and a line of it that could not be read is not kept.
bool holds(const Settings& s, const std::string& key) {
    if (key == "window_width") return s.windowWidth.has_value();
    if (key == "window_height") return s.windowHeight.has_value();
    if (key == "window_x") return s.windowX.has_value();
    if (key == "window_y") return s.windowY.has_value();
    if (key == "fullscreen") return s.fullscreen.has_value();
    if (key == "scaling") return s.look.has_value();
    if (key == "aspect") return s.aspectCorrection.has_value();
    if (key == "volume") return s.volume.has_value();
    if (key == "mute") return s.mute.has_value();
    if (key == "screenshot") return s.screenshot.has_value();
    if (key.starts_with("key_")) return s.keys.contains(key.substr(4));
    if (key.starts_with("button_")) return s.buttons.contains(key.substr(7));
    return false;
}

}  // namespace

std::optional<std::filesystem::path> settingsPath() { return settingsFile(currentFolderEnvironment()); }

bool Settings::keepsLineOf(std::string_view key) const {
    return std::any_of(kept.begin(), kept.end(), [key](const KeptLine& line) { return line.key == key; });
}

Settings parseSettings(const std::string& text, std::vector<std::string>* warnings) {
    Settings settings;
    std::istringstream in(text);
    std::string read;
    for (int number = 1; std::getline(in, read); ++number) {
        if (!read.empty() && read.back() == '\r') read.pop_back();
        std::string line = read;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        const auto equals = line.find('=');
        const std::string key = equals == std::string::npos ? std::string() : trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : trim(line.substr(equals + 1));
        // What is wrong with the line, if anything. What the file holds is
        // quoted escaped: a broken file may hold any byte.
        std::string wrong;
        if (equals == std::string::npos) {
            wrong = "not 'key = value': " + quotedExcerpt(line);
        } else {
            const Key* known = nullptr;
            for (const Key& k : kKeys)
                if (key == k.name) known = &k;
            std::string wants;
            if (known != nullptr) {
                Settings tried = settings;
                if (known->read(tried, value))
                    settings = std::move(tried);
                else
                    wrong = key + " wants " + known->wants + ", not " + quotedExcerpt(value);
            } else if (readMapping(settings, key, value, wants)) {
                if (!wants.empty()) wrong = key + " wants " + wants + ", not " + quotedExcerpt(value);
            } else {
                wrong = "no setting is called " + quotedExcerpt(key);
            }
        }
        if (wrong.empty()) continue;
        // Skipped, and kept as it is: it may be a newer version's.
        settings.kept.push_back(KeptLine{key, read});
        if (warnings != nullptr) warnings->push_back("line " + std::to_string(number) + ": " + wrong + "; skipped");
    }
    return settings;
}

std::string formatSettings(const Settings& s) {
    std::ostringstream out;
    out << "# GLACIUS remembers the window here between runs; it rewrites this file\n"
           "# when the options change and when a run in the window ends. One\n"
           "# 'key = value' a line; any may go, and a line it does not know is kept.\n"
           "# window_width, window_height: the window's size (at least 320x240)\n"
           "# window_x, window_y: where its frame's top left corner was on the desktop\n"
           "# fullscreen: yes or no\n"
           "# scaling: sharp, pixel-perfect or crt; aspect: monitor (4:3) or square\n"
           "# volume: 0 to 100; mute: yes or no\n"
           "# screenshot: as-seen (1600x1200, as drawn) or raw (320x200)\n"
           "# key_<role> = <key>: space, enter, esc, up, down, left, right, f10,\n"
           "#   screenshot, fullscreen, help, options\n"
           "# button_<button> = <role> or none: a, b, x, y, back, start, leftshoulder,\n"
           "#   rightshoulder, dpup, ...\n";
    const auto number = [&](const char* key, const std::optional<int>& v) {
        if (v) out << key << " = " << *v << "\n";
    };
    const auto pick = [&](const char* key, const std::optional<bool>& v, const char* yes, const char* no) {
        if (v) out << key << " = " << (*v ? yes : no) << "\n";
    };
    number("window_width", s.windowWidth);
    number("window_height", s.windowHeight);
    number("window_x", s.windowX);
    number("window_y", s.windowY);
    pick("fullscreen", s.fullscreen, "yes", "no");
    if (s.look) out << "scaling = " << lookName(*s.look) << "\n";
    pick("aspect", s.aspectCorrection, "monitor", "square");
    number("volume", s.volume);
    pick("mute", s.mute, "yes", "no");
    if (s.screenshot)
        out << "screenshot = " << (*s.screenshot == host::ScreenshotSize::Raw ? "raw" : "as-seen") << "\n";
    for (const auto& [role, key] : s.keys) out << "key_" << role << " = " << key << "\n";
    for (const auto& [button, role] : s.buttons) out << "button_" << button << " = " << role << "\n";
    bool first = true;
    for (const KeptLine& kept : s.kept) {
        if (holds(s, kept.key)) continue;
        if (first)
            out << "# Kept as they were: lines that this version does not know or could\n"
                   "# not read (perhaps a newer version's).\n";
        first = false;
        out << kept.line << "\n";
    }
    return out.str();
}

Settings readSettings(const std::filesystem::path& file, std::vector<std::string>* warnings) {
    std::string text;
    try {
        text = platform::DirectoryFiles(file.parent_path()).readText(file.filename().string(), kLongestFile + 1);
    } catch (const platform::Failure& failure) {
        const int number = failure.number();
        if (number == platform::errors::kFileNotFound || number == platform::errors::kPathNotFound) return {};
        throw SettingsError("cannot be read");
    }
    if (text.size() > kLongestFile) throw SettingsError("is larger than 64 KiB");
    return parseSettings(text, warnings);
}

// The files' own safe save: written aside, synced, then renamed over the old.
void writeSettings(const std::filesystem::path& file, const Settings& settings) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) throw SettingsError("cannot make " + platform::quotedPath(file.parent_path()) + ": " + error.message());
    try {
        platform::DirectoryFiles(file.parent_path(), platform::DiskCalls::system(), sayOnStderr)
            .writeText(file.filename().string(), formatSettings(settings));
    } catch (const platform::FileFailure& failure) {
        // The game's error number means nothing to a player here.
        throw SettingsError("cannot write " + platform::quotedPath(file) + ": " + failure.reason());
    } catch (const platform::Failure& failure) {
        throw SettingsError(failure.what());
    }
}

}  // namespace glacius::app
