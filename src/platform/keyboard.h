// The keyboard of the modelled PC: the BIOS key buffer and the key traps.
//
// A host reports key presses; the keyboard turns a press of a trapped key
// whose trap is on into a pending trap, and every other press into a buffer
// entry: one character, or code 0 and the scan code for a key that has no
// character. Pending traps run at the end of the platform operation that
// received their press, once it has acted (the gate calls runPendingTraps),
// never inside one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/operation_gate.h"

namespace glacius::platform {

namespace scan {
inline constexpr std::uint8_t kEsc = 1;
inline constexpr std::uint8_t kBackspace = 14;
inline constexpr std::uint8_t kTab = 15;
inline constexpr std::uint8_t kEnter = 28;
inline constexpr std::uint8_t kSpace = 57;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// What Shift makes of the printable keys that are not letters, on a US
// keyboard: the sign at the same place in the other string.
inline constexpr std::string_view kUnshiftedSigns = "`1234567890-=[]\\;',./";
inline constexpr std::string_view kShiftedSigns = "~!@#$%^&*()_+{}|:\"<>?";

// One key press as the keyboard sees it.
struct KeyStroke {
    std::uint8_t character = 0;  // 0 for a key that has no character
    std::uint8_t scanCode = 0;

    static KeyStroke ofCharacter(char c, std::uint8_t scanCode = 0) {
        return KeyStroke{static_cast<std::uint8_t>(c), scanCode};
    }
    static KeyStroke extended(std::uint8_t scanCode) { return KeyStroke{0, scanCode}; }

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Told of every key the keyboard receives, at the machine time it arrives:
// what a recording of a run listens to.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void keyReceived(KeyStroke stroke, Nanos at) = 0;
};

// The keys with a trap, in the order of their trap numbers 10 to 14.
enum class TrapKey { F10, Up, Left, Right, Down };
inline constexpr std::size_t kTrapCount = 5;

class Keyboard {
public:
    // As on the PC, the buffer holds 15 keys; further presses are lost.
    static constexpr std::size_t kBufferCapacity = 15;

    explicit Keyboard(OperationGate& gate) : gate_(gate) {}
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // --- For hosts: a key went down (a held key repeats by pressing again).
    // Shift, Ctrl and Alt are the host's business: it reports the key itself.
    void press(KeyStroke stroke);

    // One listener at most; null for none. It must outlive its listening.
    void setListener(KeyListener* listener) { listener_ = listener; }

    // --- For the game. Each read is a platform operation.
    // The empty string when no key waits; one character; or code 0 and the
    // scan code for a key without a character.
    std::string readKey();
    // Reads keys until none is left (each read an operation).
    void discardKeys();
    // Empties the buffer at once (one operation).
    void emptyBuffer();

    // Traps are bound once; only their on/off state changes later. Switching
    // is no operation. Switching a trap off forgets a press that waited for it.
    void bindTrap(TrapKey key, std::function<void()> routine);
    void setTrap(TrapKey key, bool on);
    bool trapOn(TrapKey key) const { return traps_[index(key)].on; }
    bool trapPending(TrapKey key) const { return traps_[index(key)].pending; }

    // --- For the gate: runs the routine of every trap that is on, has a press
    // waiting and is not already running. A press that arrives while its
    // routine runs is remembered (one at most) and runs it again once it has
    // returned. Another trap's routine may run inside a routine, at the end
    // of one of its operations.
    // At every operation's end, so a look at the presses comes first: most
    // often none waits.
    void runPendingTraps() {
        if (std::any_of(traps_.begin(), traps_.end(), [](const Trap& trap) { return trap.pending; })) runTraps();
    }

    std::size_t waiting() const { return buffer_.size(); }

    static std::uint8_t trapScanCode(TrapKey key);

private:
    struct Trap {
        std::function<void()> routine;
        bool on = false;
        bool pending = false;
        bool running = false;
    };
    static std::size_t index(TrapKey key) { return static_cast<std::size_t>(key); }
    void runTraps();
    std::string takeKey();

    OperationGate& gate_;
    std::deque<KeyStroke> buffer_;
    std::array<Trap, kTrapCount> traps_{};
    KeyListener* listener_ = nullptr;
};

}  // namespace glacius::platform
