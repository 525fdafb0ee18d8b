// What the player can change while playing, in the window and in the page:
// the options overlay shows these and hands every change to the host, which
// applies it at once and remembers it (the window in glacius.conf, the page
// in its storage). None of them changes what the game does.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace glacius::host {

// How the picture is drawn: sharp at 4:3 (the default), in whole window
// pixels only, or as a colour monitor of the time showed it.
enum class Look { Sharp, PixelPerfect, Crt };

// What F12 and the page's Screenshot button save: the picture as the player
// sees it, 1600x1200 (5x across, 6x down), or the raw 320x200.
enum class ScreenshotSize { AsSeen, Raw };

// The keys a player can move to another key: the machine's own, which reach
// the game as these PC keys whatever key gives them, and the host's own.
enum class KeyRole {
    Space,
    Enter,
    Esc,
    Up,
    Down,
    Left,
    Right,
    F10,
    Screenshot,  // F12
    Fullscreen,  // Alt+Enter
    Help,        // F1: the help overlay
    Options,     // F2: the options overlay
};
inline constexpr std::size_t kKeyRoles = 12;

// The role's name in glacius.conf (`key_<name>`, and the value of a
// `button_<button>` line) and in the page's storage.
constexpr std::string_view keyRoleName(KeyRole role) {
    constexpr std::array<std::string_view, kKeyRoles> names{
        "space", "enter", "esc", "up", "down", "left", "right", "f10", "screenshot", "fullscreen", "help", "options"};
    return names[static_cast<std::size_t>(role)];
}

constexpr std::optional<KeyRole> keyRoleNamed(std::string_view name) {
    for (std::size_t i = 0; i < kKeyRoles; ++i)
        if (keyRoleName(static_cast<KeyRole>(i)) == name) return static_cast<KeyRole>(i);
    return std::nullopt;
}

struct PlayerOptions {
    int volume = 100;  // 0..100
    bool mute = false;
    Look look = Look::Sharp;
    bool fullscreen = false;
    ScreenshotSize screenshot = ScreenshotSize::AsSeen;
    // The key that gives each role, by the host's own name for it (SDL's key
    // names in the window, KeyboardEvent.code in the page); empty: the
    // default key.
    std::array<std::string, kKeyRoles> keys{};
    // The role given to a controller's button, by the names glacius.conf
    // uses (button name -> role name, or "none" for no role); a button not
    // named has its default role. Only the window has controllers.
    std::map<std::string, std::string> buttons;

    friend bool operator==(const PlayerOptions&, const PlayerOptions&) = default;
};

}  // namespace glacius::host
