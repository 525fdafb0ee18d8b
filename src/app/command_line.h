// The command line of the glacius program.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time.h"

namespace glacius::app {

struct Screenshot {
    platform::Nanos at = 0;
    std::filesystem::path file;
};

struct Options {
    bool help = false;
    bool version = false;
    bool where = false;  // show the folders the game's files are in
    bool headless = false;
    std::optional<platform::TimeOfDay> clock;
    std::optional<std::filesystem::path> keys;
    std::optional<platform::Nanos> until;
    std::vector<Screenshot> screenshots;
    std::optional<std::filesystem::path> audioOut;  // a WAV file of everything the speaker plays
    // The window.
    bool fullscreen = false;
    int scale = 0;  // 0: the default window size
    bool pixelPerfect = false;
    bool crt = false;  // the picture as a colour monitor of the time showed it
    bool aspectCorrection = true;
    std::optional<int> volume;  // 0..100; none: the audio device's own level
    // Recording a run, and replaying one (headless unless `window`).
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    bool window = false;
    std::optional<std::filesystem::path> keepFiles;  // where a replay leaves its files
};

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the run has no window: --headless, or a replay without --window.
inline bool runsHeadless(const Options& options) { return options.headless || (options.replay && !options.window); }

// A name an option of the command line goes by, and what its value is
// called in the help and the manual (empty: the option takes none).
struct OptionName {
    std::string_view name;
    std::string_view value;
};

// Every name of every option, in the order of --help. They come from the one
// table the parser and --help are made from; the tests hold the manual page
// to them.
std::span<const OptionName> optionNames();

Options parseCommandLine(const std::vector<std::string>& arguments);

// The text of --help.
extern const char* const kUsage;
extern const char* const kVersion;

}  // namespace glacius::app
