// glacius: picks a host from the command line and runs the game on it.
#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/files.h"
#include "platform/host/headless/headless_host.h"
#include "platform/machine.h"
#include "shell/game.h"

namespace {

constexpr int kExitBadCommandLine = 2;

glacius::platform::TimeOfDay timeOfDayNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return glacius::platform::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

int runHeadless(const glacius::app::Options& options) {
    using namespace glacius::platform;
    headless::HeadlessOptions host;
    host.startTime = options.clock.value_or(timeOfDayNow());
    host.until = options.until;
    for (const auto& shot : options.screenshots) host.screenshots.push_back({shot.at, shot.file});
    if (options.keys) {
        std::ifstream in(*options.keys, std::ios::binary);
        if (!in) {
            std::cerr << "glacius: cannot read the key script " << options.keys->string() << "\n";
            return kExitBadCommandLine;
        }
        std::stringstream text;
        text << in.rdbuf();
        try {
            host.keys = headless::parseKeyScript(text.str(), options.keys->string());
        } catch (const headless::KeyScriptError& e) {
            std::cerr << "glacius: " << e.what() << "\n";
            return kExitBadCommandLine;
        }
    }

    headless::HeadlessHost clock(std::move(host));
    DirectoryFiles files;
    Machine machine(clock, clock, files);
    clock.attach(machine.screen().display());
    glacius::Game game(machine);
    int status = glacius::kExitNormal;
    try {
        status = glacius::run(game);
    } catch (const headless::RunEndReached&) {
        status = glacius::kExitNormal;
    }
    if (!clock.finish(std::cerr) && status == glacius::kExitNormal) status = kExitBadCommandLine;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    glacius::app::Options options;
    try {
        options = glacius::app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const glacius::app::CommandLineError& e) {
        std::cerr << "glacius: " << e.what() << "\nTry 'glacius --help'.\n";
        return kExitBadCommandLine;
    }
    if (options.help) {
        std::cout << glacius::app::kUsage;
        return 0;
    }
    if (options.version) {
        std::cout << glacius::app::kVersion << "\n";
        return 0;
    }
    if (options.headless) return runHeadless(options);
    std::cerr << "glacius: the window is not built yet; run with --headless\n";
    return kExitBadCommandLine;
}
