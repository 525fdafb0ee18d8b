/*
 * Turns game controller events into key roles. Once start() has brought SDL's subsystem up,
 * update() makes SDL read the controllers and queue their events, and handle() then takes those
 * events one at a time from the host's event loop. handle() keeps the controllers it opened in
 * open_, each with the state of its stick, and gives no role for an event from a controller not
 * listed there. Buttons are looked up in roles_, which giveButtons() changes in place and
 * setButtons() rebuilds from the defaults; the stick's roles are fixed.
 */
#include "host/sdl/gamepad.h"

#include <algorithm>

namespace glacius::host::sdl {

namespace {

// The stick presses past half way and lets go inside a third of the way.
constexpr int kPushed = 32767 / 2;
// Must stay below kPushed: a stick trembling around 16383 would otherwise press again at every
// tremble, while now it has to fall below 10922 first.
constexpr int kReleased = 32767 / 3;

constexpr auto kLookForNew = std::chrono::milliseconds(500);

}  // namespace

std::array<std::optional<host::KeyRole>, SDL_CONTROLLER_BUTTON_MAX> Gamepads::defaultButtonRoles() {
    using host::KeyRole;
    // Buttons not set below, such as X and the shoulders, stay empty and give no role until they
    // are given one.
    std::array<std::optional<KeyRole>, SDL_CONTROLLER_BUTTON_MAX> roles{};
    roles[SDL_CONTROLLER_BUTTON_DPAD_UP] = KeyRole::Up;
    roles[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = KeyRole::Down;
    roles[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = KeyRole::Left;
    roles[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = KeyRole::Right;
    roles[SDL_CONTROLLER_BUTTON_A] = KeyRole::Space;
    roles[SDL_CONTROLLER_BUTTON_B] = KeyRole::Esc;
    roles[SDL_CONTROLLER_BUTTON_BACK] = KeyRole::Esc;
    roles[SDL_CONTROLLER_BUTTON_START] = KeyRole::Enter;
    roles[SDL_CONTROLLER_BUTTON_Y] = KeyRole::F10;
    return roles;
}

// Changes only the entries of the buttons named; a pair that is skipped leaves its button the role
// it had.
std::vector<std::string> Gamepads::giveButtons(const std::map<std::string, std::string>& roles) {
    std::vector<std::string> warnings;
    for (const auto& [button, role] : roles) {
        const std::string line = "button_" + button + " = " + role + ": ";
        const SDL_GameControllerButton at = SDL_GameControllerGetButtonFromString(button.c_str());
        if (at == SDL_CONTROLLER_BUTTON_INVALID || at >= SDL_CONTROLLER_BUTTON_MAX) {
            warnings.push_back(line + "a controller has no button called \"" + button + "\"; skipped");
            continue;
        }
        // Emptying the entry is a success, without a warning, so setButtons() keeps a "none" pair
        // among those taken.
        if (role == "none") {
            roles_[static_cast<std::size_t>(at)].reset();
            continue;
        }
        const std::optional<host::KeyRole> given = host::keyRoleNamed(role);
        if (!given) {
            warnings.push_back(line + "there is no role called \"" + role + "\"; skipped");
            continue;
        }
        roles_[static_cast<std::size_t>(at)] = given;
    }
    return warnings;
}

std::vector<std::string> Gamepads::setButtons(const std::map<std::string, std::string>& roles,
                                              std::map<std::string, std::string>& taken) {
    const std::map<std::string, std::string> given = roles;  // `taken` may be `roles`
    roles_ = defaultButtonRoles();
    taken.clear();
    std::vector<std::string> warnings;
    for (const auto& [button, role] : given) {
        // One pair at a time, so that an empty answer means that this very pair was taken.
        std::vector<std::string> skipped = giveButtons({{button, role}});
        if (!skipped.empty()) {
            warnings.insert(warnings.end(), skipped.begin(), skipped.end());
            continue;
        }
        // Stored under SDL's own spelling, as SDL finds names whatever their case: "A" and "a"
        // both end up as "a".
        taken[SDL_GameControllerGetStringForButton(SDL_GameControllerGetButtonFromString(button.c_str()))] = role;
    }
    return warnings;
}

std::vector<host::OverlayButton> Gamepads::overlayButtons() {
    const std::pair<SDL_GameControllerButton, const char*> shown[] = {
        {SDL_CONTROLLER_BUTTON_A, "A"},
        {SDL_CONTROLLER_BUTTON_B, "B"},
        {SDL_CONTROLLER_BUTTON_X, "X"},
        {SDL_CONTROLLER_BUTTON_Y, "Y"},
        {SDL_CONTROLLER_BUTTON_BACK, "Back"},
        {SDL_CONTROLLER_BUTTON_START, "Start"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "L shoulder"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "R shoulder"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "D-pad up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "D-pad down"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "D-pad left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "D-pad right"},
    };
    // The defaults, not the roles in force: this method is static and sees no roles_.
    const auto defaults = defaultButtonRoles();
    std::vector<host::OverlayButton> buttons;
    for (const auto& [button, label] : shown)
        buttons.push_back(host::OverlayButton{SDL_GameControllerGetStringForButton(button), label, defaults[button]});
    return buttons;
}

Gamepads::~Gamepads() {
    // The controllers are closed while their subsystem is still up.
    for (const Open& open : open_) SDL_GameControllerClose(open.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::start() {
    if (!started_) {
        // Without this hint SDL would read the controllers at every pump of events, and the pacing
        // in update() would have no effect.
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    return started_;
}

void Gamepads::update(std::chrono::steady_clock::time_point now) {
    if (!started_) return;
    // With a controller open every call goes through, since its buttons are learned of only by
    // asking.
    if (open_.empty() && now - lastLook_ < kLookForNew) return;
    lastLook_ = now;
    SDL_GameControllerUpdate();
}

// The pointer holds only until open_ next grows or shrinks, as the entries lie in a vector.
Gamepads::Open* Gamepads::find(SDL_JoystickID id) {
    const auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& open) { return open.id == id; });
    return it == open_.end() ? nullptr : &*it;
}

std::optional<host::KeyRole> Gamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // On plugging in, `which` is a device index, good only for opening; all the later
            // events carry the instance id, so that is what is stored.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) return std::nullopt;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // SDL counts the opens of one controller, so the extra close only takes back this
            // open.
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
            // The size check keeps a button number SDL may add later from reading past the table.
            if (find(event.cbutton.which) == nullptr || event.cbutton.button >= roles_.size()) return std::nullopt;
            return roles_[event.cbutton.button];
        case SDL_CONTROLLERAXISMOTION: {
            Open* open = find(event.caxis.which);
            const bool across = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (open == nullptr || (!across && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) return std::nullopt;
            int& way = open->stick[across ? 0 : 1];
            const int value = event.caxis.value;
            // Multiplying by `way` makes one test serve both directions. Pushed right to 20000,
            // `way` is 1; at 12000 it still counts as pushed, at 10000 it is let go. The event
            // that lets go gives no role itself.
            if (way != 0) {
                if (value * way < kReleased) way = 0;  // back towards the middle
                return std::nullopt;
            }
            if (value > -kPushed && value < kPushed) return std::nullopt;
            way = value > 0 ? 1 : -1;
            if (across) return way > 0 ? host::KeyRole::Right : host::KeyRole::Left;
            return way > 0 ? host::KeyRole::Down : host::KeyRole::Up;  // the stick's y grows downwards
        }
        default: return std::nullopt;
    }
}

}  // namespace glacius::host::sdl
