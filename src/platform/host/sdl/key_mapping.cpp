#include "platform/host/sdl/key_mapping.h"

#include <array>
#include <string_view>

namespace glacius::platform::sdl {

namespace {

struct ExtendedKey {
    SDL_Keycode key;
    std::uint8_t scanCode;
};

constexpr std::array<ExtendedKey, 22> kExtendedKeys{{
    {SDLK_UP, scan::kUp},         {SDLK_DOWN, scan::kDown},
    {SDLK_LEFT, scan::kLeft},     {SDLK_RIGHT, scan::kRight},
    {SDLK_HOME, scan::kHome},     {SDLK_END, scan::kEnd},
    {SDLK_PAGEUP, scan::kPageUp}, {SDLK_PAGEDOWN, scan::kPageDown},
    {SDLK_INSERT, scan::kInsert}, {SDLK_DELETE, scan::kDelete},
    {SDLK_F1, scan::kF1},         {SDLK_F2, scan::kF1 + 1},
    {SDLK_F3, scan::kF1 + 2},     {SDLK_F4, scan::kF1 + 3},
    {SDLK_F5, scan::kF1 + 4},     {SDLK_F6, scan::kF1 + 5},
    {SDLK_F7, scan::kF1 + 6},     {SDLK_F8, scan::kF1 + 7},
    {SDLK_F9, scan::kF1 + 8},     {SDLK_F10, scan::kF10},
    {SDLK_F11, scan::kF11},       {SDLK_F12, scan::kF12},
}};

// The keypad's digit keys with Num Lock off, 0 to 9, then the decimal point.
constexpr std::array<std::uint8_t, 11> kKeypadWithoutNumLock{
    scan::kInsert, scan::kEnd,  scan::kDown, scan::kPageDown, scan::kLeft,  0,
    scan::kRight,  scan::kHome, scan::kUp,   scan::kPageUp,   scan::kDelete};

struct CodeKey {
    SDL_Keycode key;
    char character;
    std::uint8_t scanCode;
};

constexpr std::array<CodeKey, 5> kCodeKeys{{
    {SDLK_RETURN, 13, scan::kEnter},
    {SDLK_ESCAPE, 27, scan::kEsc},
    {SDLK_SPACE, 32, scan::kSpace},
    {SDLK_BACKSPACE, 8, scan::kBackspace},
    {SDLK_TAB, 9, scan::kTab},
}};

int keypadIndex(SDL_Keycode key) {
    if (key == SDLK_KP_0) return 0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int>(key - SDLK_KP_1) + 1;
    if (key == SDLK_KP_PERIOD) return 10;
    return -1;
}

}  // namespace

std::optional<KeyStroke> keyStrokeFor(SDL_Keycode key, Uint16 modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    for (const CodeKey& k : kCodeKeys)
        if (k.key == key) return KeyStroke::ofCharacter(k.character, k.scanCode);
    if (key == SDLK_KP_ENTER) return KeyStroke::ofCharacter(13, scan::kEnter);
    for (const ExtendedKey& k : kExtendedKeys)
        if (k.key == key) return KeyStroke::extended(k.scanCode);

    if (const int pad = keypadIndex(key); pad >= 0) {
        // Shift turns Num Lock round for a moment, as the PC's keyboard did.
        const bool digits = ((modifiers & KMOD_NUM) != 0) != shift;
        if (digits) return KeyStroke::ofCharacter(pad == 10 ? '.' : static_cast<char>('0' + pad));
        if (kKeypadWithoutNumLock[static_cast<std::size_t>(pad)] == 0) return std::nullopt;  // the 5 does nothing
        return KeyStroke::extended(kKeypadWithoutNumLock[static_cast<std::size_t>(pad)]);
    }
    if (key == SDLK_KP_DIVIDE) return KeyStroke::ofCharacter('/');
    if (key == SDLK_KP_MULTIPLY) return KeyStroke::ofCharacter('*');
    if (key == SDLK_KP_MINUS) return KeyStroke::ofCharacter('-');
    if (key == SDLK_KP_PLUS) return KeyStroke::ofCharacter('+');

    if (key >= SDLK_a && key <= SDLK_z) {
        const bool capital = shift != ((modifiers & KMOD_CAPS) != 0);
        const char c = static_cast<char>((capital ? 'A' : 'a') + (key - SDLK_a));
        return KeyStroke::ofCharacter(c);
    }
    if (key > 32 && key < 127) {
        const char c = static_cast<char>(key);
        if (shift) {
            const std::size_t at = kUnshiftedSigns.find(c);
            if (at != std::string_view::npos) return KeyStroke::ofCharacter(kShiftedSigns[at]);
        }
        return KeyStroke::ofCharacter(c);
    }
    return std::nullopt;
}

std::optional<SdlKey> sdlKeyFor(KeyStroke stroke) {
    if (stroke.character == 0) {
        for (const ExtendedKey& k : kExtendedKeys)
            if (k.scanCode == stroke.scanCode) return SdlKey{k.key, KMOD_NONE};
        return std::nullopt;
    }
    const char c = static_cast<char>(stroke.character);
    for (const CodeKey& k : kCodeKeys)
        if (k.character == c) return SdlKey{k.key, KMOD_NONE};
    if (c >= 'A' && c <= 'Z') return SdlKey{static_cast<SDL_Keycode>(SDLK_a + (c - 'A')), KMOD_LSHIFT};
    if (const std::size_t at = kShiftedSigns.find(c); at != std::string_view::npos)
        return SdlKey{static_cast<SDL_Keycode>(kUnshiftedSigns[at]), KMOD_LSHIFT};
    if (c > 32 && c < 127) return SdlKey{static_cast<SDL_Keycode>(c), KMOD_NONE};
    return std::nullopt;
}

}  // namespace glacius::platform::sdl
