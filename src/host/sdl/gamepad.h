// Game controllers, as keys of the PC keyboard.
//
// Every controller SDL knows as a game controller is opened when it is
// plugged in (or is there at the start) and closed when it goes. Its buttons
// press keys as the keyboard would: the D-pad and the left stick are the
// cursor keys, A (the bottom button) Space, B (the right one) and Back Esc,
// Start Enter, Y (the top one) F10. A button presses its key once as it goes
// down; it does not repeat while held. The stick presses a cursor key as it is
// pushed past half way, and again only after it has come back inside a
// third of the way. Letters (the name of a new best score) come from the
// keyboard only.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

namespace glacius::host::sdl {

using namespace platform;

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

    // Takes controller events: plugging in and out, buttons and the stick.
    // Returns the key a button or the stick pressed, if any.
    std::optional<KeyStroke> handle(const SDL_Event& event);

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

    bool started_ = false;
    std::vector<Open> open_;
    std::chrono::steady_clock::time_point lastLook_{};
};

// The key a controller button gives, if any.
std::optional<KeyStroke> keyForButton(Uint8 button);

}  // namespace glacius::host::sdl
