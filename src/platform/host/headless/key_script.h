// Key scripts: the keys a headless run presses, and when.
//
// One event a line: `SECONDS KEY`, the seconds since the machine started
// (decimals allowed) and the key: Enter, Esc, Space, Backspace, Tab, Up,
// Down, Left, Right, F1..F12 (names in any case), or one printable character,
// where case counts (`A` is Shift+a). `#` starts a comment: a whole line, or
// after the key and a blank. Blank lines are allowed. Events with equal times
// keep their order; the events are sorted by time.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/time.h"

namespace glacius::platform::headless {

struct ScriptedKey {
    Nanos at = 0;
    KeyStroke stroke;
    int line = 0;  // where it stands in the script

    friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest time a script or a command line may name: a year.
inline constexpr Nanos kLongestTime = seconds(366LL * 24 * 60 * 60);

// A time in seconds, such as "2", "0.5" or "12.125": digits with an optional
// fraction, no sign, no exponent, at most kLongestTime. Fractions finer than a
// nanosecond are cut off.
std::optional<Nanos> parseSeconds(std::string_view text);

// A key by its script name, as above.
std::optional<KeyStroke> parseKeyName(std::string_view name);

// Parses a whole script. A malformed line throws KeyScriptError with the
// message "SOURCE:LINE: what is wrong".
std::vector<ScriptedKey> parseKeyScript(std::string_view text, std::string_view source);

}  // namespace glacius::platform::headless
