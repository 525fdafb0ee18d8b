#include <iostream>

#include "platform/failure.h"
#include "shell/game.h"

namespace glacius {

namespace {

Place dispatch(Game& game, Place at) {
    switch (at) {
        case Place::StartUp: return startUp(game);
        case Place::TitleReset: return titleReset(game);
        case Place::TitleLoop: return titleLoop(game);
        case Place::End: break;
    }
    return Place::End;
}

// The error trap. It is entered once; an error after that ends the program
// with a one-line report.
Place errorTrap(Game& game, const platform::Failure& failure) {
    std::cerr << "glacius: " << failure.what() << "\n";
    game.exitStatus = game.errorTrapBusy ? kExitTrapSpent : kExitInternalError;
    game.errorTrapBusy = true;
    return Place::End;
}

}  // namespace

int run(Game& game) {
    Place at = Place::StartUp;
    while (at != Place::End) {
        try {
            at = dispatch(game, at);
        } catch (const platform::Failure& failure) {
            at = errorTrap(game, failure);
        }
    }
    return game.exitStatus;
}

}  // namespace glacius
