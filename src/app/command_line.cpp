#include "app/command_line.h"

#include <cctype>

#include "platform/host/headless/key_script.h"

namespace glacius::app {

const char* const kVersion = "glacius 0.1.0";

const char* const kUsage =
    "Usage: glacius [OPTION]...\n"
    "GLACIUS, a polar slot machine. With no options it plays in a window.\n"
    "\n"
    "Options:\n"
    "  --headless             no window and no sound; time is virtual and runs as\n"
    "                         fast as the computer can; the run lasts until the\n"
    "                         program ends or until --until\n"
    "  --clock HH:MM:SS       the time of day the game reads at start-up (default:\n"
    "                         the real time); its minutes and seconds seed the\n"
    "                         random numbers, so a clock gives a repeatable game\n"
    "  --keys FILE            press keys from a key script: one event a line,\n"
    "                         'SECONDS KEY', seconds since start (decimals\n"
    "                         allowed); KEY is Enter, Esc, Space, Backspace, Tab,\n"
    "                         Up, Down, Left, Right, F1..F12 or one printable\n"
    "                         character (case counts: A is Shift+a); '#' starts a\n"
    "                         comment\n"
    "  --until SECONDS        end the run at that time, with exit status 0\n"
    "  --screenshot SECONDS:FILE.png\n"
    "                         save what the display shows at that time as a PNG,\n"
    "                         one pixel per pixel (may be given several times)\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  normal end (also at --until)\n"
    "  1  the internal-error screen was shown\n"
    "  2  a bad command line or key script, or a screenshot that could not be\n"
    "     written or taken\n"
    "  3  an error report after the error trap was already used\n";

std::optional<platform::TimeOfDay> parseTimeOfDay(const std::string& text) {
    int parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t digits = 0;
        int value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 2) {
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
    return platform::TimeOfDay{parts[0], parts[1], parts[2]};
}

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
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
        } else if (name == "--headless") {
            noValue();
            options.headless = true;
        } else if (name == "--clock") {
            const std::string text = takeValue();
            options.clock = parseTimeOfDay(text);
            if (!options.clock) throw CommandLineError("--clock wants a time of day HH:MM:SS, not \"" + text + "\"");
        } else if (name == "--keys") {
            const std::string text = takeValue();
            if (text.empty()) throw CommandLineError("--keys wants a file name");
            options.keys = text;
        } else if (name == "--until") {
            const std::string text = takeValue();
            options.until = platform::headless::parseSeconds(text);
            if (!options.until) throw CommandLineError("--until wants a time in seconds, not \"" + text + "\"");
        } else if (name == "--screenshot") {
            const std::string text = takeValue();
            const std::size_t colon = text.find(':');
            const auto at = colon == std::string::npos ? std::nullopt
                                                       : platform::headless::parseSeconds(text.substr(0, colon));
            if (!at || colon + 1 >= text.size())
                throw CommandLineError("--screenshot wants SECONDS:FILE.png, not \"" + text + "\"");
            options.screenshots.push_back(Screenshot{*at, text.substr(colon + 1)});
        } else {
            throw CommandLineError("unknown option \"" + argument + "\"");
        }
    }
    return options;
}

}  // namespace glacius::app
