// The screenshots F12 saves in the window: in the player's pictures folder
// (game_folders.h), made with the first, as glacius-YYYYMMDD-HHMMSS.png by
// the local time, with -2, -3, ... when the name is taken: never over a file,
// nor through a link.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "host/shared/player_options.h"
#include "platform/display.h"

namespace glacius::app {

class HotkeyScreenshots {
public:
    // `folder`: none when the environment names no folder for pictures.
    explicit HotkeyScreenshots(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}

    // Saves `picture` now: as the player sees it in `asSeenIn` (1600x1200,
    // as_seen_picture.h), or without a look the raw picture with its pixels'
    // shape. Returns what to tell the player: where it went, or why it could
    // not be saved.
    std::string save(const platform::RgbImage& picture, std::optional<host::Look> asSeenIn = std::nullopt) const;

    // The file name of the `attempt`th try at time `t` (1 first).
    static std::string fileName(std::time_t t, int attempt);

private:
    std::optional<std::filesystem::path> folder_;
};

}  // namespace glacius::app
