#include "app/run_support.h"

#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/speaker.h"
#include "shell/game.h"

namespace glacius::app {

platform::TimeOfDay timeOfDayNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return platform::TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

std::optional<std::vector<platform::headless::ScriptedKey>> readKeyScript(const Options& options) {
    if (!options.keys) return std::vector<platform::headless::ScriptedKey>{};
    std::ifstream in(*options.keys, std::ios::binary);
    if (!in) {
        std::cerr << "glacius: cannot read the key script " << options.keys->string() << "\n";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return platform::headless::parseKeyScript(text.str(), options.keys->string());
    } catch (const platform::headless::KeyScriptError& e) {
        std::cerr << "glacius: " << e.what() << "\n";
        return std::nullopt;
    }
}

std::unique_ptr<platform::WavWriter> openAudioOut(const Options& options, bool& ok) {
    ok = true;
    if (!options.audioOut) return nullptr;
    try {
        return std::make_unique<platform::WavWriter>(*options.audioOut);
    } catch (const platform::WavError& e) {
        std::cerr << "glacius: " << e.what() << "\n";
        ok = false;
        return nullptr;
    }
}

int finishAudioOut(platform::WavWriter* wav, platform::Nanos end, int status) {
    if (wav == nullptr) return status;
    try {
        wav->finish(platform::sampleAtOrAfter(end));
    } catch (const platform::WavError& e) {
        std::cerr << "glacius: " << e.what() << "\n";
        if (status == kExitNormal) return kExitBadCommandLine;
    }
    return status;
}

}  // namespace glacius::app
