#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <variant>

#include "formats/excerpt.h"
#include "formats/key_script.h"

namespace glacius::app {

const char* const kVersion = "glacius " GLACIUS_VERSION;

namespace {

// A file name from the command line. On Windows the program takes its
// arguments as UTF-16 and hands them on as UTF-8 (main.cpp), which a path
// takes as such rather than in the system's code page.
std::filesystem::path argumentPath(const std::string& value) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(value.begin(), value.end()));
#else
    return value;
#endif
}

// What an option does to the Options: a flag sets a member; a file name is
// kept as it is, if not empty; any other value is read by its own reader,
// which throws CommandLineError (the option's `name` for its message).
struct Flag {
    bool Options::*member;
    bool value = true;
};
struct FileName {
    std::optional<std::filesystem::path> Options::*member;
};
using ValueReader = void (*)(Options& options, std::string_view name, const std::string& value);

// The parts of --help an option is listed in, in their order.
enum class Section { Run, Window, Information };

struct Option {
    std::string_view name;
    std::string_view alias = {};  // another name for it, or none
    std::string_view value = {};  // what --help and the manual call its value; empty: it takes none
    std::variant<Flag, FileName, ValueReader> action;
    Section section = Section::Run;
    std::string_view help;  // its lines in --help, without the last line end
};

std::string wanted(std::string_view name, std::string_view what, const std::string& value) {
    return std::string(name) + " wants " + std::string(what) + ", not " + formats::quotedExcerpt(value);
}

// Digits only, within [low, high].
std::optional<int> parseWholeNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

void readClock(Options& options, std::string_view name, const std::string& value) {
    options.clock = formats::parseTimeOfDay(value);
    if (!options.clock) throw CommandLineError(wanted(name, "a time of day HH:MM:SS", value));
}

void readUntil(Options& options, std::string_view name, const std::string& value) {
    options.until = formats::parseSeconds(value);
    if (!options.until) throw CommandLineError(wanted(name, "a time in seconds", value));
}

void readScreenshot(Options& options, std::string_view name, const std::string& value) {
    const std::size_t colon = value.find(':');
    const auto at = colon == std::string::npos ? std::nullopt : formats::parseSeconds(value.substr(0, colon));
    if (!at || colon + 1 >= value.size()) throw CommandLineError(wanted(name, "SECONDS:FILE.png", value));
    options.screenshots.push_back(Screenshot{*at, argumentPath(value.substr(colon + 1))});
}

void readScale(Options& options, std::string_view name, const std::string& value) {
    const std::optional<int> n = parseWholeNumber(value, 1, 16);
    if (!n) throw CommandLineError(wanted(name, "a whole number from 1 to 16", value));
    options.scale = *n;
}

void readVolume(Options& options, std::string_view name, const std::string& value) {
    options.volume = parseWholeNumber(value, 0, 100);
    if (!options.volume) throw CommandLineError(wanted(name, "a whole number from 0 to 100", value));
}

// Every option, in the order of --help: the parser, --help and the list the
// tests hold the manual page to are all made from it.
constexpr Option kOptions[] = {
    {.name = "--headless",
     .action = Flag{&Options::headless},
     .help = "no window and no sound; time is virtual and runs as\n"
             "fast as the computer can; the run lasts until the\n"
             "program ends, until --until, or without --until\n"
             "ten virtual minutes after the last scripted key or\n"
             "screenshot; on the internal-error screen with no\n"
             "key left to come it ends at once"},
    {.name = "--clock",
     .value = "HH:MM:SS",
     .action = &readClock,
     .help = "the time of day the game reads at start-up (default:\n"
             "the real time); its minutes and seconds seed the\n"
             "random numbers, so a clock gives a repeatable game"},
    {.name = "--keys",
     .value = "FILE",
     .action = FileName{&Options::keys},
     .help = "press keys from a key script: one event a line,\n"
             "'SECONDS KEY', seconds since start (decimals\n"
             "allowed); KEY is Enter, Esc, Space, Backspace, Tab,\n"
             "Up, Down, Left, Right, Home, End, PageUp, PageDown,\n"
             "Insert, Delete, F1..F12, Shift+KEY or one printable\n"
             "character (case counts: A is Shift+a); '#' starts a\n"
             "comment; a line 'clock HH:MM:SS' before the keys\n"
             "sets the clock (--clock wins); a regular file of\n"
             "at most 16 MiB and 1000000 lines"},
    {.name = "--until",
     .value = "SECONDS",
     .action = &readUntil,
     .help = "end the run at that time, with exit status 0 (or 1\n"
             "or 3 when an error was shown or reported before)"},
    {.name = "--screenshot",
     .value = "SECONDS:FILE.png",
     .action = &readScreenshot,
     .help = "save what the display shows at that time as a PNG,\n"
             "one pixel per pixel (may be given several times)"},
    {.name = "--audio-out",
     .value = "FILE.wav",
     .action = FileName{&Options::audioOut},
     .help = "also write everything the speaker plays during the\n"
             "run to a WAV file (48 kHz, 16-bit, mono), with or\n"
             "without --headless; the file appears complete when\n"
             "the run ends, or not at all; it holds at most\n"
             "12 h 25 min, and a longer run keeps that much and\n"
             "exits with status 2"},
    {.name = "--record",
     .value = "FILE",
     .action = FileName{&Options::record},
     .help = "when the run ends, however it ends, write every key\n"
             "the game received, with the clock and the starting\n"
             "glacius.hgh, to FILE: a recording (a key script)"},
    {.name = "--replay",
     .value = "FILE",
     .action = FileName{&Options::replay},
     .help = "play a recording again, exactly, as fast as the\n"
             "computer can, on a copy of its glacius.hgh in a\n"
             "temporary folder; prints the final score, the best\n"
             "score and the time, and what differs when it went\n"
             "another way than the recording (status 5)"},
    {.name = "--window",
     .action = Flag{&Options::window},
     .help = "with --replay: watch it in the window, in real time"},
    {.name = "--keep-files",
     .value = "DIR",
     .action = FileName{&Options::keepFiles},
     .help = "with --replay: run it in DIR (not the game's own\n"
             "folder) and leave its final files there"},

    {.name = "--fullscreen",
     .action = Flag{&Options::fullscreen},
     .section = Section::Window,
     .help = "start on the whole desktop (Alt+Enter switches)"},
    {.name = "--scale",
     .value = "N",
     .action = &readScale,
     .section = Section::Window,
     .help = "a window of N x 320 by N x 240 pixels, N from 1 to\n"
             "16 (default: 4, or less to fit the desktop)"},
    {.name = "--pixel-perfect",
     .action = Flag{&Options::pixelPerfect},
     .section = Section::Window,
     .help = "enlarge by whole numbers only, each pixel a block of\n"
             "equal size, the blocks as near to the monitor's\n"
             "shape as they can be (default: sharp, exact 4:3)"},
    {.name = "--crt",
     .action = Flag{&Options::crt},
     .section = Section::Window,
     .help = "draw the picture as a colour monitor of the time\n"
             "showed it: scan lines, a soft beam, a slight glow"},
    {.name = "--no-aspect",
     .action = Flag{&Options::aspectCorrection, false},
     .section = Section::Window,
     .help = "square pixels (a 16:10 picture) instead of the\n"
             "CGA monitor's 4:3"},
    {.name = "--volume",
     .value = "0..100",
     .action = &readVolume,
     .section = Section::Window,
     .help = "the loudness of the sound"},

    {.name = "--where",
     .action = Flag{&Options::where},
     .section = Section::Information,
     .help = "show the folders of the game's files and exit"},
    {.name = "--help",
     .alias = "-h",
     .action = Flag{&Options::help},
     .section = Section::Information,
     .help = "show this help and exit"},
    {.name = "--version",
     .action = Flag{&Options::version},
     .section = Section::Information,
     .help = "show the version and exit"},
};

// The text of --help around the options.
constexpr std::string_view kUsageStart =
    "Usage: glacius [OPTION]...\n"
    "GLACIUS, a polar slot machine. With no options it plays in a window.\n"
    "\n"
    "Options:\n";
constexpr std::string_view kWindowStart =
    "\n"
    "In the window:\n";
constexpr std::string_view kWindowEnd =
    "  Keys: F1 shows the keys of the screen and the rules, F2 the options\n"
    "  (volume, mute, scaling, full screen, screenshots, keys to move);\n"
    "  Alt+Enter switches full screen; F12 saves a screenshot\n"
#ifdef _WIN32
    "  glacius-YYYYMMDD-HHMMSS.png in the Pictures folder's glacius\n"
    "  folder, named in the title; closing the\n"
#else
    "  glacius-YYYYMMDD-HHMMSS.png in $XDG_PICTURES_DIR/glacius\n"
    "  (~/Pictures/glacius), named in the title; closing the\n"
#endif
    "  window or Ctrl+C ends the program at once. --keys, --until and\n"
    "  --screenshot count the game's own clock, which keeps to real time\n"
    "  (time lost to a stalled window is let go), so a script plays the\n"
    "  same as headless.\n"
    "\n";
constexpr std::string_view kUsageEnd =
    "\n"
    "The game's keys:\n"
    "  intro      Space or Enter skips it; Esc there ends the program\n"
    "  title      Enter plays, F shows the credits, Esc quits (then Y or N)\n"
    "  credits    Enter or Esc goes back to the title\n"
    "  machine    Space inserts a coin and takes the choice the panel shows;\n"
    "             Up raises the lever (TAKE, RISK), Down lowers it (MORE,\n"
    "             SPIN); Left and Right move the frame, Down holds the reel\n"
    "             in it; Esc ends the game\n"
    "  a story    Enter goes back to the machine\n"
    "  game over  Space goes on; a new best score takes three letters\n"
    "             (Backspace takes one back)\n"
    "  closing    Space, Enter or Esc ends the program\n"
    "  F10        the sound on and off, on the title, the credits, the\n"
    "             machine and the stories\n"
    "\n"
    "Files: started in a folder that holds the six pictures (*.pix), glacius\n"
    "keeps the best score, glacius.hgh, there too. Anywhere else it keeps it in\n"
#ifdef _WIN32
    "%APPDATA%\\glacius (the roaming application data folder), made on the\n"
    "first start, and reads the pictures beside glacius.exe, unless that folder\n"
    "has its own copy. The window remembers its size, place, scaling, volume\n"
    "and keys in %APPDATA%\\glacius\\glacius.conf.\n"
#else
    "$XDG_DATA_HOME/glacius (~/.local/share/glacius), made on the first start,\n"
    "and reads the installed pictures, unless that folder has its own copy.\n"
    "The window remembers its size, place, scaling, volume and keys in\n"
    "$XDG_CONFIG_HOME/glacius/glacius.conf (~/.config/glacius/glacius.conf).\n"
#endif
    "--where shows each of these folders and files.\n"
    "\n"
    "Exit status:\n"
    "  0  normal end (also at --until)\n"
    "  1  the internal-error screen was shown (also when --until or closing\n"
    "     the window ended it)\n"
    "  2  a bad command line, key script or recording, a file named on it\n"
    "     that is no regular file or too long, an output named on it that\n"
    "     is a file the run reads or another output, or a screenshot, WAV\n"
    "     file or recording that could not be written or taken\n"
    "  3  an error report after the error trap was already used\n"
    "  5  a replay went another way than its recording\n"
#ifdef _WIN32
    "  130 Ctrl+C, 131 Ctrl+Break, 129 the console closed, log-off or shutdown;\n"
    "     the recording is written and the WAV file completed even then\n"
#endif
    ;

// An option's help starts in this column, on the line of its names if they
// leave two blanks before it, else on the next.
constexpr std::size_t kHelpColumn = 25;
constexpr std::size_t kHelpWidth = 79;

// "  --clock HH:MM:SS", "  --help, -h".
template <typename Text>
constexpr void writeNames(Text& text, const Option& option) {
    text.append("  ");
    text.append(option.name);
    if (!option.alias.empty()) {
        text.append(", ");
        text.append(option.alias);
    }
    if (!option.value.empty()) {
        text.append(" ");
        text.append(option.value);
    }
}

template <typename Text>
constexpr void writeOptions(Text& text, Section section) {
    for (const Option& option : kOptions) {
        if (option.section != section) continue;
        writeNames(text, option);
        if (text.column() + 2 > kHelpColumn) text.append("\n");
        std::string_view help = option.help;
        for (;;) {
            while (text.column() < kHelpColumn) text.append(" ");
            const std::size_t end = help.find('\n');
            text.append(help.substr(0, end));
            text.append("\n");
            if (end == std::string_view::npos) break;
            help.remove_prefix(end + 1);
        }
    }
}

template <typename Text>
constexpr void writeUsage(Text& text) {
    text.append(kUsageStart);
    writeOptions(text, Section::Run);
    text.append(kWindowStart);
    writeOptions(text, Section::Window);
    text.append(kWindowEnd);
    writeOptions(text, Section::Information);
    text.append(kUsageEnd);
}

// Counts what writeUsage writes, and the widest line.
class TextMeasure {
public:
    constexpr void append(std::string_view s) {
        for (const char c : s) {
            ++size_;
            column_ = c == '\n' ? 0 : column_ + 1;
            widest_ = std::max(widest_, column_);
        }
    }
    constexpr std::size_t column() const { return column_; }
    constexpr std::size_t size() const { return size_; }
    constexpr std::size_t widest() const { return widest_; }

private:
    std::size_t size_ = 0;
    std::size_t column_ = 0;
    std::size_t widest_ = 0;
};

// Holds it, with a terminating NUL.
template <std::size_t N>
class FixedText {
public:
    constexpr void append(std::string_view s) {
        for (const char c : s) {
            chars_[size_++] = c;
            column_ = c == '\n' ? 0 : column_ + 1;
        }
    }
    constexpr std::size_t column() const { return column_; }
    constexpr const char* data() const { return chars_.data(); }

private:
    std::array<char, N + 1> chars_{};
    std::size_t size_ = 0;
    std::size_t column_ = 0;
};

constexpr TextMeasure kUsageMeasure = [] {
    TextMeasure measure;
    writeUsage(measure);
    return measure;
}();
static_assert(kUsageMeasure.widest() <= kHelpWidth, "a line of --help is wider than a terminal of 80 columns");

constexpr FixedText<kUsageMeasure.size()> kUsageText = [] {
    FixedText<kUsageMeasure.size()> text;
    writeUsage(text);
    return text;
}();

constexpr std::size_t kNameCount = [] {
    std::size_t count = 0;
    for (const Option& option : kOptions) count += option.alias.empty() ? 1 : 2;
    return count;
}();

constexpr std::array<OptionName, kNameCount> kOptionNames = [] {
    std::array<OptionName, kNameCount> names{};
    std::size_t i = 0;
    for (const Option& option : kOptions) {
        names[i++] = OptionName{option.name, option.value};
        if (!option.alias.empty()) names[i++] = OptionName{option.alias, option.value};
    }
    return names;
}();

// The table agrees with itself: an option has a value name exactly when it
// takes a value, no name is given twice, and the options of a part of --help
// stand together, so that the table's order is the order of --help.
constexpr bool consistent() {
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        const Option& option = kOptions[i];
        if (option.name.empty() || option.help.empty()) return false;
        if (option.value.empty() != std::holds_alternative<Flag>(option.action)) return false;
        if (i > 0 && option.section < kOptions[i - 1].section) return false;
    }
    for (std::size_t i = 0; i < kOptionNames.size(); ++i)
        for (std::size_t j = i + 1; j < kOptionNames.size(); ++j)
            if (kOptionNames[i].name == kOptionNames[j].name) return false;
    return true;
}
static_assert(consistent());

const Option* findOption(std::string_view name) {
    for (const Option& option : kOptions)
        if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
    return nullptr;
}

// A replay takes its keys, its clock and its files from the recording.
void checkReplayOptions(const Options& options) {
    if (!options.replay) {
        if (options.window) throw CommandLineError("--window is for --replay (without it glacius plays in a window)");
        if (options.keepFiles) throw CommandLineError("--keep-files is for --replay");
        return;
    }
    if (options.keys || options.clock || options.record)
        throw CommandLineError(
            "--replay takes its keys and its clock from the recording: no --keys, --clock or --record");
    if (options.window && options.headless) throw CommandLineError("--window and --headless do not go together");
}

}  // namespace

std::span<const OptionName> optionNames() { return kOptionNames; }

const char* const kUsage = kUsageText.data();

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const Option* option = findOption(name);
        if (!option) throw CommandLineError("unknown option " + formats::quotedExcerpt(argument));
        if (const auto* flag = std::get_if<Flag>(&option->action)) {
            if (value) throw CommandLineError("option " + name + " takes no value");
            options.*flag->member = flag->value;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) throw CommandLineError("option " + name + " needs a value");
            value = arguments[++i];
        }
        if (const auto* file = std::get_if<FileName>(&option->action)) {
            if (value->empty()) throw CommandLineError(name + " wants a file name");
            options.*file->member = argumentPath(*value);
        } else {
            std::get<ValueReader>(option->action)(options, option->name, *value);
        }
    }
    checkReplayOptions(options);
    if (runsHeadless(options) &&
        (options.fullscreen || options.scale != 0 || options.pixelPerfect || options.crt || !options.aspectCorrection))
        throw CommandLineError(
            "--fullscreen, --scale, --pixel-perfect, --crt and --no-aspect are for the window, not --headless (a "
            "replay needs --window for them)");
    if (options.pixelPerfect && options.crt)
        throw CommandLineError("--pixel-perfect and --crt are two looks: choose one");
    return options;
}

}  // namespace glacius::app
