#include "host/sdl/gamepad.h"

#include <algorithm>

#include "host/sdl/key_mapping.h"

namespace glacius::host::sdl {

namespace {

// The stick presses past half way and lets go inside a third of the way.
constexpr int kPushed = 32767 / 2;
constexpr int kReleased = 32767 / 3;

constexpr auto kLookForNew = std::chrono::milliseconds(500);

std::optional<KeyStroke> keyFor(SDL_Keycode key) { return keyStrokeFor(key, KMOD_NONE); }

}  // namespace

std::optional<KeyStroke> keyForButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return keyFor(SDLK_UP);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return keyFor(SDLK_DOWN);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return keyFor(SDLK_LEFT);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return keyFor(SDLK_RIGHT);
        case SDL_CONTROLLER_BUTTON_A: return keyFor(SDLK_SPACE);
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return keyFor(SDLK_ESCAPE);
        case SDL_CONTROLLER_BUTTON_START: return keyFor(SDLK_RETURN);
        case SDL_CONTROLLER_BUTTON_Y: return keyFor(SDLK_F10);
        default: return std::nullopt;
    }
}

Gamepads::~Gamepads() {
    for (const Open& open : open_) SDL_GameControllerClose(open.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::start() {
    if (!started_) {
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    return started_;
}

void Gamepads::update(std::chrono::steady_clock::time_point now) {
    if (!started_) return;
    if (open_.empty() && now - lastLook_ < kLookForNew) return;
    lastLook_ = now;
    SDL_GameControllerUpdate();
}

Gamepads::Open* Gamepads::find(SDL_JoystickID id) {
    const auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& open) { return open.id == id; });
    return it == open_.end() ? nullptr : &*it;
}

std::optional<KeyStroke> Gamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) return std::nullopt;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (find(id) != nullptr) {
                SDL_GameControllerClose(controller);  // opened twice; the first stays
                return std::nullopt;
            }
            open_.push_back(Open{controller, id, {}});
            return std::nullopt;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = std::find_if(open_.begin(), open_.end(),
                                         [&](const Open& open) { return open.id == event.cdevice.which; });
            if (it != open_.end()) {
                SDL_GameControllerClose(it->controller);
                open_.erase(it);
            }
            return std::nullopt;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (find(event.cbutton.which) == nullptr) return std::nullopt;
            return keyForButton(event.cbutton.button);
        case SDL_CONTROLLERAXISMOTION: {
            Open* open = find(event.caxis.which);
            const bool across = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (open == nullptr || (!across && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) return std::nullopt;
            int& way = open->stick[across ? 0 : 1];
            const int value = event.caxis.value;
            if (way != 0) {
                if (value * way < kReleased) way = 0;  // back towards the middle
                return std::nullopt;
            }
            if (value > -kPushed && value < kPushed) return std::nullopt;
            way = value > 0 ? 1 : -1;
            if (across) return keyFor(way > 0 ? SDLK_RIGHT : SDLK_LEFT);
            return keyFor(way > 0 ? SDLK_DOWN : SDLK_UP);  // the stick's y grows downwards
        }
        default: return std::nullopt;
    }
}

}  // namespace glacius::host::sdl
