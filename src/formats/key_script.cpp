#include "formats/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "formats/excerpt.h"
#include "platform/pc_keys.h"

namespace glacius::formats {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Other names a script may give named keys.
constexpr std::array<PcKey, 4> kOtherNames{{
    {"PgUp", pcKey("PageUp")},
    {"PgDn", pcKey("PageDown")},
    {"Ins", pcKey("Insert")},
    {"Del", pcKey("Delete")},
}};

constexpr std::string_view kShiftPrefix = "shift+";
constexpr std::array<std::string_view, 7> kDirectives{"clock",          "recording", "program", "highscore",
                                                      "highscore-data", "outcome",   "end"};
// The kinds of outcome line a recording of format 2 needs, each once.
constexpr std::array<std::string_view, 4> kOutcomeKinds{"score", "best", "status", "screen"};
// The longest score a float shows: 3.4e38, 39 digits.
constexpr std::size_t kLongestScore = 39;
constexpr std::size_t kHexBytesPerLine = 32;

std::optional<KeyStroke> namedKey(std::string_view name) {
    for (const PcKey& key : kPcKeys)
        if (equalsIgnoringCase(key.name, name)) return key.stroke;
    for (const PcKey& key : kOtherNames)
        if (equalsIgnoringCase(key.name, name)) return key.stroke;
    return std::nullopt;
}

// A whole number of up to nine digits, at most `most`.
std::optional<long long> parseCount(std::string_view text, long long most) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
    long long value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    if (value > most) return std::nullopt;
    return value;
}

// `CHAR/SCAN`, both 0..255.
std::optional<KeyStroke> rawStroke(std::string_view name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto character = parseCount(name.substr(0, slash), 255);
    const auto scanCode = parseCount(name.substr(slash + 1), 255);
    if (!character || !scanCode || name.substr(0, slash).size() > 3 || name.substr(slash + 1).size() > 3)
        return std::nullopt;
    return KeyStroke{static_cast<std::uint8_t>(*character), static_cast<std::uint8_t>(*scanCode)};
}

std::optional<KeyStroke> shifted(std::string_view key) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return KeyStroke::ofCharacter(static_cast<char>(c - 'a' + 'A'));
        if (c >= 'A' && c <= 'Z') return KeyStroke::ofCharacter(c);
        if (const std::size_t at = kUnshiftedSigns.find(c); at != std::string_view::npos)
            return KeyStroke::ofCharacter(kShiftedSigns[at]);
        return std::nullopt;
    }
    // The window's keyboard gives the named keys as they are, with Shift or without.
    return namedKey(key);
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string formatTimeOfDay(TimeOfDay t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    return text;
}

// The directives a script may hold, and what they need.
class DirectiveReader {
public:
    explicit DirectiveReader(KeyScript& script) : script_(script) {}

    // One directive line, split into fields (a comment already cut off).
    // Returns what is wrong with it, or nothing.
    std::optional<std::string> read(const std::vector<std::string_view>& fields) {
        const std::string_view name = fields[0];
        const std::size_t arguments = fields.size() - 1;
        if (std::find(kDirectives.begin(), kDirectives.end(), name) == kDirectives.end()) {
            if (arguments == 0 && parseKeyName(name)) return "a time and a key are needed, as in \"1.5 Enter\"";
            return quotedExcerpt(name) +
                   " is not a time in seconds, nor a directive (clock, recording, program, highscore, "
                   "highscore-data, outcome, end)";
        }
        if (ended_) return "nothing may follow a recording's end line";
        if (name == "end") return readEnd(fields);
        if (name == "outcome") return readOutcome(fields);
        if (sawKey_) return "directives stand before the first key";
        if (name == "recording") {
            if (sawDirective_) return "\"recording\" must be the first directive";
            sawDirective_ = true;
            if (arguments != 1) return "\"recording\" takes the format number: recording 2";
            if (fields[1] != "1" && fields[1] != "2")
                return "recording format " + quotedExcerpt(fields[1]) +
                       " is not one this program reads (it reads 1 and 2)";
            script_.recording.emplace();
            if (fields[1] == "2") script_.recording->outcome.emplace();
            return std::nullopt;
        }
        sawDirective_ = true;
        if (name == "clock") {
            if (script_.clock) return "a second clock line";
            if (arguments != 1) return "\"clock\" takes a time of day: clock HH:MM:SS";
            script_.clock = parseTimeOfDay(fields[1]);
            if (!script_.clock) return quotedExcerpt(fields[1]) + " is not a time of day HH:MM:SS";
            return std::nullopt;
        }
        if (!script_.recording) return "\"" + std::string(name) + "\" belongs in a recording, after \"recording 2\"";
        if (name == "program") return readProgram(fields);
        if (name == "highscore") return readHighScore(fields);
        return readHighScoreData(fields);
    }

    void sawKey() { sawKey_ = true; }
    bool ended() const { return ended_; }
    bool sawOutcome() const { return !outcomesSeen_.empty(); }

    // Before a recording's first key: what its header lacks, or nothing.
    std::optional<std::string> missingBeforeKey() const {
        if (!script_.recording) return std::nullopt;
        if (const auto lack = missingHeader()) return *lack + " before its first key";
        return std::nullopt;
    }

    // At the end of the text: what a recording still lacks, or nothing.
    std::optional<std::string> missingAtEnd() const {
        if (!script_.recording) return std::nullopt;
        if (const auto lack = missingHeader()) return "the recording is cut short: " + *lack;
        if (!ended_) return "the recording is cut short: it has no end line";
        return std::nullopt;
    }

private:
    std::optional<std::string> readProgram(const std::vector<std::string_view>& fields) {
        if (sawProgram_) return "a second program line";
        if (fields.size() < 2) return "\"program\" takes the program's name and version";
        sawProgram_ = true;
        std::string& program = script_.recording->program;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (i > 1) program += ' ';
            program += fields[i];
        }
        return std::nullopt;
    }

    std::optional<std::string> readHighScore(const std::vector<std::string_view>& fields) {
        if (sawHighScore_) return "a second highscore line";
        sawHighScore_ = true;
        StartingFile& file = script_.recording->highScoreFile;
        if (fields.size() == 2 && fields[1] == "none") {
            file.state = StartingFile::State::Missing;
            return std::nullopt;
        }
        if (fields.size() == 3 && fields[1] == "unreadable") {
            const auto error = parseCount(fields[2], 255);
            if (!error || *error == 0) return "\"highscore unreadable\" takes the game's error number, 1 to 255";
            file.state = StartingFile::State::Unreadable;
            file.error = static_cast<int>(*error);
            return std::nullopt;
        }
        if (fields.size() == 2) {
            const auto size = parseCount(fields[1], static_cast<long long>(kLongestHighScoreFile));
            if (!size) {
                if (parseCount(fields[1], 999'999'999))
                    return "a high-score file of " + std::string(fields[1]) +
                           " bytes is more than a recording holds (" + std::to_string(kLongestHighScoreFile) + ")";
                return quotedExcerpt(fields[1]) + " is not a size in bytes";
            }
            file.state = StartingFile::State::Present;
            expectedBytes_ = static_cast<std::size_t>(*size);
            return std::nullopt;
        }
        return "\"highscore\" takes none, unreadable N, or the file's size in bytes";
    }

    std::optional<std::string> readHighScoreData(const std::vector<std::string_view>& fields) {
        StartingFile& file = script_.recording->highScoreFile;
        if (!sawHighScore_ || file.state != StartingFile::State::Present)
            return "highscore-data follows a \"highscore SIZE\" line";
        if (fields.size() != 2) return "\"highscore-data\" takes one field of hex digits";
        const std::string_view hex = fields[1];
        if (hex.size() % 2 != 0) return "highscore-data needs two hex digits a byte";
        if (file.bytes.size() + hex.size() / 2 > expectedBytes_)
            return "more highscore-data than the " + std::to_string(expectedBytes_) + " bytes announced";
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = hexValue(hex[i]);
            const int low = hexValue(hex[i + 1]);
            if (high < 0 || low < 0) return quotedExcerpt(hex.substr(i, 2)) + " is not a byte in hex";
            file.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        return std::nullopt;
    }

    // An outcome line: one of kOutcomeKinds, or another, which is skipped
    // (a later version may tell more of a run's end).
    std::optional<std::string> readOutcome(const std::vector<std::string_view>& fields) {
        if (!script_.recording) return std::string("\"outcome\" belongs in a recording, after \"recording 2\"");
        if (!script_.recording->outcome)
            return std::string("a recording of format 1 has no outcome lines: it starts with \"recording 2\"");
        if (const auto lack = missingHeader()) return *lack + " before its outcome";
        if (fields.size() < 2) return std::string("\"outcome\" takes what it tells: score, best, status or screen");
        const std::string_view kind = fields[1];
        if (std::find(kOutcomeKinds.begin(), kOutcomeKinds.end(), kind) == kOutcomeKinds.end()) return std::nullopt;
        if (std::find(outcomesSeen_.begin(), outcomesSeen_.end(), kind) != outcomesSeen_.end())
            return "a second \"outcome " + std::string(kind) + "\" line";
        outcomesSeen_.push_back(std::string(kind));
        RunOutcome& outcome = *script_.recording->outcome;
        const auto digits = [](std::string_view text) {
            return !text.empty() && text.size() <= kLongestScore && std::all_of(text.begin(), text.end(), isDigit);
        };
        if (kind == "score") {
            if (fields.size() != 3 || !digits(fields[2])) return std::string("the line is \"outcome score DIGITS\"");
            outcome.score = fields[2];
        } else if (kind == "best") {
            const auto name = fields.size() == 4 ? parseQuotedName(fields[3]) : std::nullopt;
            if (!name || !digits(fields[2])) return std::string("the line is \"outcome best DIGITS \\\"NAME\\\"\"");
            outcome.bestScore = fields[2];
            outcome.bestName = *name;
        } else if (kind == "status") {
            const auto status = fields.size() == 3 ? parseCount(fields[2], 255) : std::nullopt;
            if (!status) return std::string("the line is \"outcome status N\", N from 0 to 255");
            outcome.status = static_cast<int>(*status);
        } else {
            const std::string_view size = fields.size() == 5 ? fields[2] : std::string_view{};
            const std::size_t by = size.find('x');
            const auto width = by == std::string_view::npos ? std::nullopt : parseCount(size.substr(0, by), 9999);
            const auto height = by == std::string_view::npos ? std::nullopt : parseCount(size.substr(by + 1), 9999);
            const std::string_view hex = fields.size() == 5 ? fields[4] : std::string_view{};
            if (!width || !height || fields[3] != "sha256" || hex.size() != 64 ||
                !std::all_of(hex.begin(), hex.end(), [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }))
                return std::string("the line is \"outcome screen WIDTHxHEIGHT sha256 HEX\", 64 hex digits");
            outcome.screenWidth = static_cast<int>(*width);
            outcome.screenHeight = static_cast<int>(*height);
            outcome.screenSha256 = hex;
        }
        return std::nullopt;
    }

    std::optional<std::string> readEnd(const std::vector<std::string_view>& fields) {
        if (!script_.recording) return "\"end\" belongs in a recording, after \"recording 2\"";
        if (const auto lack = missingHeader()) return *lack + " before its end";
        if (script_.recording->outcome)
            for (const std::string_view kind : kOutcomeKinds)
                if (std::find(outcomesSeen_.begin(), outcomesSeen_.end(), kind) == outcomesSeen_.end())
                    return "the recording has no \"outcome " + std::string(kind) + "\" line before its end";
        RunEnd& end = script_.recording->end;
        const auto at = fields.size() >= 2 ? parseSeconds(fields[1]) : std::nullopt;
        const bool stopped = fields.size() == 3 && fields[2] == "stopped";
        const auto status = fields.size() == 4 && fields[2] == "exit" ? parseCount(fields[3], 255) : std::nullopt;
        if (!at || (!stopped && !status)) return "the end line is \"end SECONDS stopped\" or \"end SECONDS exit N\"";
        if (!script_.keys.empty() && script_.keys.back().at > *at)
            return "the end at " + formatSeconds(*at) + " s comes before the last key";
        end = RunEnd{*at, stopped, stopped ? 0 : static_cast<int>(*status)};
        ended_ = true;
        return std::nullopt;
    }

    // What the header of a recording lacks before its first key or its end.
    std::optional<std::string> missingHeader() const {
        if (!sawProgram_) return std::string("the recording has no program line");
        if (!script_.clock) return std::string("the recording has no clock line");
        if (!sawHighScore_) return std::string("the recording has no highscore line");
        const StartingFile& file = script_.recording->highScoreFile;
        if (file.state == StartingFile::State::Present && file.bytes.size() != expectedBytes_)
            return "the recording gives " + std::to_string(file.bytes.size()) + " of the high-score file's " +
                   std::to_string(expectedBytes_) + " bytes";
        return std::nullopt;
    }

    KeyScript& script_;
    bool sawDirective_ = false;
    bool sawKey_ = false;
    bool sawProgram_ = false;
    bool sawHighScore_ = false;
    bool ended_ = false;
    std::size_t expectedBytes_ = 0;
    std::vector<std::string> outcomesSeen_;
};

}  // namespace

std::optional<Nanos> parseSeconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (point != std::string_view::npos && fraction.empty()) return std::nullopt;  // "3." is a typo
    const auto allDigits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), isDigit); };
    if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;

    Nanos result = 0;
    for (const char c : whole) {
        result = result * 10 + (c - '0');
        if (result > kLongestTime / kNanosPerSecond) return std::nullopt;
    }
    result *= kNanosPerSecond;
    Nanos scale = kNanosPerSecond / 10;
    for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10) result += (fraction[i] - '0') * scale;
    if (result > kLongestTime) return std::nullopt;
    return result;
}

std::string formatSeconds(Nanos t) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(t / kNanosPerSecond),
                  static_cast<long long>(t % kNanosPerSecond));
    return text;
}

std::string quotedName(std::string_view name) {
    std::string out;
    for (const char c : quotedExcerpt(name, std::string_view::npos)) {
        if (c == ' ')
            out += "\\x20";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> parseQuotedName(std::string_view field) {
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::nullopt;
    std::string name;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        const char c = field[i];
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            name += c;
            continue;
        }
        if (i + 2 >= field.size()) return std::nullopt;
        const char escaped = field[++i];
        if (escaped == '"' || escaped == '\\') {
            name += escaped;
        } else if (escaped == 'x' && i + 3 < field.size() && hexValue(field[i + 1]) >= 0 &&
                   hexValue(field[i + 2]) >= 0) {
            name += static_cast<char>(hexValue(field[i + 1]) * 16 + hexValue(field[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return name;
}

std::optional<TimeOfDay> parseTimeOfDay(std::string_view text) {
    int parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t digits = 0;
        int value = 0;
        while (at < text.size() && isDigit(text[at]) && digits < 2) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        parts[i] = value;
        if (i < 2) {
            if (at >= text.size() || text[at] != ':') return std::nullopt;
            ++at;
        }
    }
    if (at != text.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return TimeOfDay{parts[0], parts[1], parts[2]};
}

std::optional<KeyStroke> parseKeyName(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (c > 32 && c < 127) return KeyStroke{c, 0};
        return std::nullopt;
    }
    if (name.size() > kShiftPrefix.size() && equalsIgnoringCase(name.substr(0, kShiftPrefix.size()), kShiftPrefix))
        return shifted(name.substr(kShiftPrefix.size()));
    if (const auto stroke = namedKey(name)) return stroke;
    return rawStroke(name);
}

std::string keyName(KeyStroke stroke) {
    // A key's first name is the one a recording writes.
    for (const PcKey& key : kPcKeys)
        if (key.stroke == stroke) return std::string(key.name);
    const std::uint8_t c = stroke.character;
    // '#' on its own would read as a comment after a key.
    if (stroke.scanCode == 0 && c == '#') return "Shift+3";
    if (stroke.scanCode == 0 && c > 32 && c < 127) return std::string(1, static_cast<char>(c));
    return std::to_string(c) + "/" + std::to_string(stroke.scanCode);
}

KeyScript parseScript(std::string_view text, std::string_view source) {
    KeyScript script;
    DirectiveReader directives(script);
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + 1;

        // A recording ends every line, the last one too; a last line that
        // has lost its line end is read as it stands, and if it is broken,
        // it was most likely cut off while it was written or copied.
        const bool cutOff = end == text.size() && !line.empty();
        const auto fail = [&](const std::string& what) {
            throw KeyScriptError(std::string(source) + ":" + std::to_string(lineNumber) + ": " +
                                 (script.recording && cutOff ? "the recording is cut short in this line: " : "") +
                                 what);
        };

        // Split into blank-separated fields.
        std::vector<std::string_view> fields;
        for (std::size_t i = 0; i < line.size();) {
            while (i < line.size() && isBlank(line[i])) ++i;
            if (i >= line.size()) break;
            std::size_t j = i;
            while (j < line.size() && !isBlank(line[j])) ++j;
            fields.push_back(line.substr(i, j - i));
            i = j;
        }
        if (fields.empty() || fields[0].front() == '#') continue;
        if (std::isalpha(static_cast<unsigned char>(fields[0].front()))) {
            const auto comment =
                std::find_if(fields.begin() + 1, fields.end(), [](std::string_view f) { return f.front() == '#'; });
            fields.erase(comment, fields.end());
            if (const auto wrong = directives.read(fields)) fail(*wrong);
            continue;
        }
        if (directives.ended()) fail("nothing may follow a recording's end line");
        if (directives.sawOutcome()) fail("keys stand before the outcome lines");
        if (const auto lack = directives.missingBeforeKey()) fail(*lack);
        if (fields.size() < 2) fail("a time and a key are needed, as in \"1.5 Enter\"");
        if (fields.size() > 2 && fields[2].front() != '#')
            fail("unexpected " + quotedExcerpt(fields[2]) + " after the key (a comment starts with #)");

        const std::optional<Nanos> at = parseSeconds(fields[0]);
        if (!at) fail(quotedExcerpt(fields[0]) + " is not a time in seconds, such as 2 or 0.75");
        const std::optional<KeyStroke> stroke = parseKeyName(fields[1]);
        if (!stroke) fail(quotedExcerpt(fields[1]) + " is not a key (Enter, Esc, Space, Up, F10, A, ...)");
        if (script.recording && !script.keys.empty() && script.keys.back().at > *at)
            fail(formatSeconds(*at) + " s comes before the key above it (" + formatSeconds(script.keys.back().at) +
                 " s): a recording's times never go back");
        directives.sawKey();
        script.keys.push_back(ScriptedKey{*at, *stroke, lineNumber});
    }
    if (const auto lack = directives.missingAtEnd())
        throw KeyScriptError(std::string(source) + ":" + std::to_string(lineNumber) + ": " + *lack);
    if (script.recording) script.recording->clock = *script.clock;
    std::stable_sort(script.keys.begin(), script.keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });
    return script;
}

std::string formatRecording(const RecordingHeader& header, const std::vector<ScriptedKey>& keys) {
    std::string text;
    formatRecording(header, keys, [&text](std::string_view piece) { text += piece; });
    return text;
}

void formatRecording(const RecordingHeader& header, const std::vector<ScriptedKey>& keys,
                     const std::function<void(std::string_view)>& put) {
    // Pieces of about this size.
    constexpr std::size_t kPiece = 1 << 16;
    std::string out = "# A glacius recording: replay it with  glacius --replay FILE\n";
    out += header.outcome ? "recording 2\n" : "recording 1\n";
    out += "program " + header.program + "\n";
    out += "clock " + formatTimeOfDay(header.clock) + "\n";
    const StartingFile& file = header.highScoreFile;
    switch (file.state) {
        case StartingFile::State::Missing: out += "highscore none\n"; break;
        case StartingFile::State::Unreadable: out += "highscore unreadable " + std::to_string(file.error) + "\n"; break;
        case StartingFile::State::Present: {
            out += "highscore " + std::to_string(file.bytes.size()) + "\n";
            static constexpr char kHex[] = "0123456789abcdef";
            for (std::size_t i = 0; i < file.bytes.size(); i += kHexBytesPerLine) {
                out += "highscore-data ";
                for (std::size_t j = i; j < file.bytes.size() && j < i + kHexBytesPerLine; ++j) {
                    out += kHex[file.bytes[j] >> 4];
                    out += kHex[file.bytes[j] & 15];
                }
                out += "\n";
            }
            break;
        }
    }
    for (const ScriptedKey& key : keys) {
        out += formatSeconds(key.at) + " " + keyName(key.stroke) + "\n";
        if (out.size() >= kPiece) {
            put(out);
            out.clear();
        }
    }
    if (const auto& outcome = header.outcome) {
        out += "outcome score " + outcome->score + "\n";
        out += "outcome best " + outcome->bestScore + " " + quotedName(outcome->bestName) + "\n";
        out += "outcome status " + std::to_string(outcome->status) + "\n";
        out += "outcome screen " + std::to_string(outcome->screenWidth) + "x" + std::to_string(outcome->screenHeight) +
               " sha256 " + outcome->screenSha256 + "\n";
    }
    out += "end " + formatSeconds(header.end.at) +
           (header.end.stopped ? std::string(" stopped") : " exit " + std::to_string(header.end.exitStatus)) + "\n";
    put(out);
}

}  // namespace glacius::formats
