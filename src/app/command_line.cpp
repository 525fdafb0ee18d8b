#include "app/command_line.h"

#include <cctype>

#include "formats/excerpt.h"
#include "formats/key_script.h"

namespace glacius::app {

const char* const kVersion = "glacius " GLACIUS_VERSION;

const char* const kUsage =
    "Usage: glacius [OPTION]...\n"
    "GLACIUS, a polar slot machine. With no options it plays in a window.\n"
    "\n"
    "Options:\n"
    "  --headless             no window and no sound; time is virtual and runs as\n"
    "                         fast as the computer can; the run lasts until the\n"
    "                         program ends, until --until, or without --until\n"
    "                         ten virtual minutes after the last scripted key or\n"
    "                         screenshot; on the internal-error screen with no\n"
    "                         key left to come it ends at once\n"
    "  --clock HH:MM:SS       the time of day the game reads at start-up (default:\n"
    "                         the real time); its minutes and seconds seed the\n"
    "                         random numbers, so a clock gives a repeatable game\n"
    "  --keys FILE            press keys from a key script: one event a line,\n"
    "                         'SECONDS KEY', seconds since start (decimals\n"
    "                         allowed); KEY is Enter, Esc, Space, Backspace, Tab,\n"
    "                         Up, Down, Left, Right, Home, End, PageUp, PageDown,\n"
    "                         Insert, Delete, F1..F12, Shift+KEY or one printable\n"
    "                         character (case counts: A is Shift+a); '#' starts a\n"
    "                         comment; a line 'clock HH:MM:SS' before the keys\n"
    "                         sets the clock (--clock wins); a regular file of\n"
    "                         at most 16 MiB and 1000000 lines\n"
    "  --until SECONDS        end the run at that time, with exit status 0 (or 1\n"
    "                         or 3 when an error was shown or reported before)\n"
    "  --screenshot SECONDS:FILE.png\n"
    "                         save what the display shows at that time as a PNG,\n"
    "                         one pixel per pixel (may be given several times)\n"
    "  --audio-out FILE.wav   also write everything the speaker plays during the\n"
    "                         run to a WAV file (48 kHz, 16-bit, mono), with or\n"
    "                         without --headless; the file appears complete when\n"
    "                         the run ends, or not at all; it holds at most\n"
    "                         12 h 25 min, and a longer run keeps that much and\n"
    "                         exits with status 2\n"
    "  --record FILE          when the run ends, however it ends, write every key\n"
    "                         the game received, with the clock and the starting\n"
    "                         glacius.hgh, to FILE: a recording (a key script)\n"
    "  --replay FILE          play a recording again, exactly, as fast as the\n"
    "                         computer can, on a copy of its glacius.hgh in a\n"
    "                         temporary folder; prints the final score, the best\n"
    "                         score and the time\n"
    "  --window               with --replay: watch it in the window, in real time\n"
    "  --keep-files DIR       with --replay: run it in DIR (not the game's own\n"
    "                         folder) and leave its final files there\n"
    "\n"
    "In the window:\n"
    "  --fullscreen           start on the whole desktop (Alt+Enter switches)\n"
    "  --scale N              a window of N x 320 by N x 240 pixels, N from 1 to\n"
    "                         16 (default: 4, or less to fit the desktop)\n"
    "  --pixel-perfect        enlarge by whole numbers only, each pixel a block of\n"
    "                         equal size, the blocks as near to the monitor's\n"
    "                         shape as they can be (default: sharp, exact 4:3)\n"
    "  --no-aspect            square pixels (a 16:10 picture) instead of the\n"
    "                         CGA monitor's 4:3\n"
    "  --volume 0..100        the loudness of the sound\n"
    "  Keys: Alt+Enter switches full screen; F12 saves a screenshot\n"
    "  glacius-YYYYMMDD-HHMMSS.png in $XDG_PICTURES_DIR/glacius\n"
    "  (~/Pictures/glacius), named in the title; closing the\n"
    "  window or Ctrl+C ends the program at once. --keys, --until and\n"
    "  --screenshot count the game's own clock, which keeps to real time\n"
    "  (time lost to a stalled window is let go), so a script plays the\n"
    "  same as headless.\n"
    "\n"
    "  --where                show the folders of the game's files and exit\n"
    "  --help, -h             show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Files: started in a folder that holds the six pictures (*.pix), glacius\n"
    "keeps the best score, glacius.hgh, there too. Anywhere else it keeps it in\n"
    "$XDG_DATA_HOME/glacius (~/.local/share/glacius), made on the first start,\n"
    "and reads the installed pictures, unless that folder has its own copy.\n"
    "The window remembers its size, place, scaling and volume in\n"
    "$XDG_CONFIG_HOME/glacius/glacius.conf (~/.config/glacius/glacius.conf).\n"
    "--where shows each of these folders and files.\n"
    "\n"
    "Exit status:\n"
    "  0  normal end (also at --until)\n"
    "  1  the internal-error screen was shown (also when --until or closing\n"
    "     the window ended it)\n"
    "  2  a bad command line, key script or recording, a file named on it\n"
    "     that is no regular file or too long, or a screenshot, WAV file or\n"
    "     recording that could not be written or taken\n"
    "  3  an error report after the error trap was already used\n";

std::optional<platform::TimeOfDay> parseTimeOfDay(const std::string& text) { return platform::parseTimeOfDay(text); }

namespace {

constexpr OptionName kOptionNames[] = {
    {"--headless", ""},
    {"--clock", "HH:MM:SS"},
    {"--keys", "FILE"},
    {"--until", "SECONDS"},
    {"--screenshot", "SECONDS:FILE.png"},
    {"--audio-out", "FILE.wav"},
    {"--record", "FILE"},
    {"--replay", "FILE"},
    {"--window", ""},
    {"--keep-files", "DIR"},
    {"--fullscreen", ""},
    {"--scale", "N"},
    {"--pixel-perfect", ""},
    {"--no-aspect", ""},
    {"--volume", "0..100"},
    {"--where", ""},
    {"--help", ""},
    {"-h", ""},
    {"--version", ""},
};

bool isOption(std::string_view name) {
    for (const OptionName& option : kOptionNames)
        if (option.name == name) return true;
    return false;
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
        if (!isOption(name)) throw CommandLineError("unknown option " + platform::quotedExcerpt(argument));
        const auto takeValue = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= arguments.size()) throw CommandLineError("option " + name + " needs a value");
            return arguments[++i];
        };
        const auto noValue = [&] {
            if (value) throw CommandLineError("option " + name + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            noValue();
            options.help = true;
        } else if (name == "--version") {
            noValue();
            options.version = true;
        } else if (name == "--where") {
            noValue();
            options.where = true;
        } else if (name == "--headless") {
            noValue();
            options.headless = true;
        } else if (name == "--clock") {
            const std::string text = takeValue();
            options.clock = parseTimeOfDay(text);
            if (!options.clock)
                throw CommandLineError("--clock wants a time of day HH:MM:SS, not " + platform::quotedExcerpt(text));
        } else if (name == "--keys") {
            const std::string text = takeValue();
            if (text.empty()) throw CommandLineError("--keys wants a file name");
            options.keys = text;
        } else if (name == "--until") {
            const std::string text = takeValue();
            options.until = platform::parseSeconds(text);
            if (!options.until)
                throw CommandLineError("--until wants a time in seconds, not " + platform::quotedExcerpt(text));
        } else if (name == "--screenshot") {
            const std::string text = takeValue();
            const std::size_t colon = text.find(':');
            const auto at = colon == std::string::npos ? std::nullopt : platform::parseSeconds(text.substr(0, colon));
            if (!at || colon + 1 >= text.size())
                throw CommandLineError("--screenshot wants SECONDS:FILE.png, not " + platform::quotedExcerpt(text));
            options.screenshots.push_back(Screenshot{*at, text.substr(colon + 1)});
        } else if (name == "--audio-out") {
            const std::string text = takeValue();
            if (text.empty()) throw CommandLineError("--audio-out wants a file name");
            options.audioOut = text;
        } else if (name == "--fullscreen") {
            noValue();
            options.fullscreen = true;
        } else if (name == "--pixel-perfect") {
            noValue();
            options.pixelPerfect = true;
        } else if (name == "--no-aspect") {
            noValue();
            options.aspectCorrection = false;
        } else if (name == "--scale") {
            const std::string text = takeValue();
            const std::optional<int> n = parseWholeNumber(text, 1, 16);
            if (!n)
                throw CommandLineError("--scale wants a whole number from 1 to 16, not " +
                                       platform::quotedExcerpt(text));
            options.scale = *n;
        } else if (name == "--volume") {
            const std::string text = takeValue();
            options.volume = parseWholeNumber(text, 0, 100);
            if (!options.volume)
                throw CommandLineError("--volume wants a whole number from 0 to 100, not " +
                                       platform::quotedExcerpt(text));
        } else if (name == "--record" || name == "--replay" || name == "--keep-files") {
            const std::string text = takeValue();
            if (text.empty()) throw CommandLineError(name + " wants a file name");
            (name == "--record" ? options.record : name == "--replay" ? options.replay : options.keepFiles) = text;
        } else if (name == "--window") {
            noValue();
            options.window = true;
        } else {
            throw std::logic_error("the option " + name + " is in the table but never read");
        }
    }
    checkReplayOptions(options);
    if (runsHeadless(options) &&
        (options.fullscreen || options.scale != 0 || options.pixelPerfect || !options.aspectCorrection))
        throw CommandLineError(
            "--fullscreen, --scale, --pixel-perfect and --no-aspect are for the window, not --headless (a replay "
            "needs --window for them)");
    return options;
}

}  // namespace glacius::app
