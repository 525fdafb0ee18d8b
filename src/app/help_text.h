// What the help overlay says (host/shared/overlay.h): the keys of the screen
// in view, and the rules of the game in short pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/shared/overlay.h"
#include "host/shared/player_options.h"
#include "shell/screen_in_view.h"

namespace glacius::app {

// The key that gives a role in this host, as the player knows it.
using KeyNamer = std::function<std::string(host::KeyRole)>;

// The keys page of `screen`, then the rules.
std::vector<host::HelpPage> helpPages(ScreenInView screen, const KeyNamer& keyOf);

}  // namespace glacius::app
