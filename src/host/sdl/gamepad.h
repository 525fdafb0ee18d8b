// Game controllers, as the keys' roles (player_options.h).
//
// Every controller SDL knows as a game controller is opened when it is
// plugged in (or is there at the start) and closed when it goes. Its buttons
// have the roles of keys: by default the D-pad is the cursor keys, A (the
// bottom button) Space, B (the right one) and Back Esc, Start Enter, Y (the
// top one) F10; glacius.conf's `button_<button> = <role>` (or the options'
// controller page, PlayerOptions::buttons) gives a button
// (SDL's names: a, b, x, y, back, guide, start, leftstick, rightstick,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, misc1,
// paddle1..paddle4, touchpad) another role, the host's own ones (screenshot,
// fullscreen, help, options) too. A button takes its role once as it goes
// down; it does not repeat while held. The left stick has the cursor keys'
// roles: it gives one as it is pushed past half way, and again only after
// it has come back inside a third of the way. `button_x = none` takes a
// button's role away. Letters (the name of a new best score) come from the
// keyboard only.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/shared/overlay.h"
#include "host/shared/player_options.h"

namespace glacius::host::sdl {

class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game controller subsystem; false (and no controllers)
    // when it cannot start.
    bool start();

    // Lets SDL look at the controllers, so that their events come: at every
    // call while one is open, and twice a second otherwise (to see one
    // plugged in). SDL would otherwise look at every pump of events, which
    // costs a wake-up of the host more than everything else it does.
    void update(std::chrono::steady_clock::time_point now);

    // Gives buttons other roles: button name -> role name, as in
    // glacius.conf; the buttons not named keep their defaults. Returns a
    // line for each pair it could not take (no such button, no such role).
    std::vector<std::string> giveButtons(const std::map<std::string, std::string>& roles);
    // The same, every button not named given its default role; `taken`
    // gets the pairs taken, by SDL's name for the button.
    std::vector<std::string> setButtons(const std::map<std::string, std::string>& roles,
                                        std::map<std::string, std::string>& taken);
    // The buttons the options overlay lets the player give roles, with
    // their default ones.
    static std::vector<host::OverlayButton> overlayButtons();

    // Takes controller events: plugging in and out, buttons and the stick.
    // Returns the role a button or the stick gave, if any.
    std::optional<host::KeyRole> handle(const SDL_Event& event);

    // True while a controller is open: SDL then learns of its buttons only by
    // being asked, so the host must poll.
    bool any() const { return !open_.empty(); }

private:
    struct Open {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        // Which way the stick is pushed on each axis: -1, 0 or 1.
        std::array<int, 2> stick{};
    };
    Open* find(SDL_JoystickID id);

    std::array<std::optional<host::KeyRole>, SDL_CONTROLLER_BUTTON_MAX> roles_ = defaultButtonRoles();
    bool started_ = false;
    std::vector<Open> open_;
    std::chrono::steady_clock::time_point lastLook_{};

public:
    // The roles of the buttons before any is given another.
    static std::array<std::optional<host::KeyRole>, SDL_CONTROLLER_BUTTON_MAX> defaultButtonRoles();
};

}  // namespace glacius::host::sdl
