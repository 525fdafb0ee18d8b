// Key scripts: the keys a run presses, and when; and recordings, which are
// key scripts with a header that says how the recorded run started.
//
// One event a line: `SECONDS KEY`, the seconds since the machine started
// (decimals allowed, down to the nanosecond) and the key. `#` starts a
// comment: a whole line, or after the key and a blank. Blank lines are
// allowed. Events with equal times keep their order; the events are sorted
// by time.
//
// Keys (names in any case): Enter, Esc, Space, Backspace, Tab, Up, Down,
// Left, Right, Home, End, PageUp, PageDown, Insert, Delete (also PgUp, PgDn,
// Ins, Del), F1..F12; one printable character, where case counts (`A` is
// Shift+a); `Shift+KEY`, the key as Shift gives it on a US keyboard
// (`Shift+a` is A, `Shift+3` is #, `Shift+F1` is F1, which Shift does not
// change); and `CHAR/SCAN`, any stroke by its character and scan code, 0 to
// 255 each (`0/71` is Home), for a key nothing else names. The keypad gives
// the same keys as the main keyboard (digits, signs, Enter, or the cursor
// and editing keys with Num Lock off), so its keys go by those names.
//
// A line whose first word starts with a letter is a directive. They stand
// before the first event:
//   clock HH:MM:SS      the time of day the run starts at
// and in a recording, which starts with the directive `recording 2` (or
// `recording 1`, as the first version wrote them, without outcome lines):
//   program TEXT        the program that made it (its --version)
//   highscore none      there was no high-score file when the run started
//   highscore unreadable N
//                       it could not be read: the game's error N
//   highscore SIZE      it held SIZE bytes (at most kLongestHighScoreFile),
//   highscore-data HEX  given by these lines, in hex, in order
// A recording's events never go back in time. After them, in format 2, the
// outcome lines say how the run ended (each once, all four needed; an
// outcome line of another kind, as a later version may write, is skipped):
//   outcome score DIGITS             the score, as the game shows it
//   outcome best DIGITS "NAME"       the best score and its name (escaped:
//                                    \" \\ \xNN, a blank as \x20)
//   outcome status N                 the status the run had at its end
//                                    (stopped from outside too)
//   outcome screen WxH sha256 HEX    the last screen as it showed: its
//                                    size, and the SHA-256 of its RGB bytes
// and its last line is
//   end SECONDS stopped the run was ended from outside (window closed,
//                       Ctrl+C, --until) at that time
//   end SECONDS exit N  the program ended by itself with status N
// so a recording that was cut short is known by its missing end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/time.h"

namespace glacius::formats {

using namespace platform;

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

// The largest high-score file a recording holds.
inline constexpr std::size_t kLongestHighScoreFile = 65536;

// The high-score file as a recorded run found it at its start.
struct StartingFile {
    enum class State { Missing, Unreadable, Present };
    State state = State::Missing;
    int error = 0;                    // Unreadable: the game's error number
    std::vector<std::uint8_t> bytes;  // Present: the whole file

    friend bool operator==(const StartingFile&, const StartingFile&) = default;
};

// How a recorded run ended.
struct RunEnd {
    Nanos at = 0;
    bool stopped = false;  // ended from outside, not by the program itself
    int exitStatus = 0;    // when not stopped

    friend bool operator==(const RunEnd&, const RunEnd&) = default;
};

// What a recorded run's outcome lines hold.
struct RunOutcome {
    std::string score;      // the score's digits, as the game shows it
    std::string bestScore;  // the best score's digits
    std::string bestName;   // its name, byte for byte
    int status = 0;         // the exit status, or when stopped the one it had then
    int screenWidth = 0;    // the last screen: its size in pixels
    int screenHeight = 0;
    std::string screenSha256;  // and the SHA-256 of its RGB bytes, 64 hex digits

    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// What a recording adds to its keys.
struct RecordingHeader {
    std::string program;
    TimeOfDay clock;
    StartingFile highScoreFile;
    // Format 2's outcome lines; none in format 1, which had none.
    std::optional<RunOutcome> outcome;
    RunEnd end;

    friend bool operator==(const RecordingHeader&, const RecordingHeader&) = default;
};

struct KeyScript {
    std::vector<ScriptedKey> keys;
    std::optional<TimeOfDay> clock;
    std::optional<RecordingHeader> recording;  // a recording's; its clock is also in `clock`
};

// A time in seconds, such as "2", "0.5" or "12.125": digits with an optional
// fraction, no sign, no exponent, at most kLongestTime. Fractions finer than a
// nanosecond are cut off.
std::optional<Nanos> parseSeconds(std::string_view text);

// A time as a script writes it: seconds with all nine decimals.
std::string formatSeconds(Nanos t);

// A name as an outcome line writes it: between double quotes, with \",
// \\ and \xNN for every byte that is not printable ASCII and for a blank,
// so that it stays one field; and read back (nothing when it is not one).
std::string quotedName(std::string_view name);
std::optional<std::string> parseQuotedName(std::string_view field);

// A time of day HH:MM:SS (one or two digits each).
std::optional<TimeOfDay> parseTimeOfDay(std::string_view text);

// A key by its script name, as above.
std::optional<KeyStroke> parseKeyName(std::string_view name);

// The name a script gives `stroke`, which parseKeyName reads back as it.
std::string keyName(KeyStroke stroke);

// Parses a whole script or recording. A malformed line throws KeyScriptError
// with the message "SOURCE:LINE: what is wrong".
KeyScript parseScript(std::string_view text, std::string_view source);

// The text of a recording, which parseScript reads back as it: the header,
// one line for every key in order (their lines are not kept), the outcome
// lines and the end. With an outcome it is of format 2, without one of
// format 1.
std::string formatRecording(const RecordingHeader& header, const std::vector<ScriptedKey>& keys);
// The same text, handed to `out` piece by piece (a long recording never
// stands whole in memory).
void formatRecording(const RecordingHeader& header, const std::vector<ScriptedKey>& keys,
                     const std::function<void(std::string_view)>& out);

}  // namespace glacius::formats
