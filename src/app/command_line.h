// The command line of the glacius program.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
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
    bool headless = false;
    std::optional<platform::TimeOfDay> clock;
    std::optional<std::filesystem::path> keys;
    std::optional<platform::Nanos> until;
    std::vector<Screenshot> screenshots;
};

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options parseCommandLine(const std::vector<std::string>& arguments);

std::optional<platform::TimeOfDay> parseTimeOfDay(const std::string& text);

extern const char* const kUsage;
extern const char* const kVersion;

}  // namespace glacius::app
