#include <iostream>

#include "attract/attract.h"
#include "hiscore/game_over.h"
#include "hiscore/high_score_file.h"
#include "machine/machine.h"
#include "platform/failure.h"
#include "shell/game.h"

namespace glacius {

namespace {

// The screen in view while a place runs, for the host to tell the player
// its keys; the places that show more than one say so themselves.
ScreenInView inView(Place at) {
    switch (at) {
        case Place::StartUp:
        case Place::RecoverHighScoreFile: return ScreenInView::StartingUp;
        case Place::TitleReset:
        case Place::TitleLoop: return ScreenInView::Title;
        case Place::Credits: return ScreenInView::Credits;
        case Place::ClosingScroller:
        case Place::FinalAnimation: return ScreenInView::Closing;
        case Place::MachineEntry:
        case Place::StartPhase: return ScreenInView::MachineWaiting;
        case Place::FirstLeverPhase: return ScreenInView::Lever;
        case Place::SecondLeverPhase: return ScreenInView::RiskSpin;
        case Place::GamblePhase: return ScreenInView::Gamble;
        case Place::HoldPhase: return ScreenInView::Hold;
        case Place::WinEvaluation: return ScreenInView::Paying;
        case Place::GameOver: return ScreenInView::GameOver;
        case Place::InternalErrorScreen: return ScreenInView::InternalError;
        case Place::End: break;
    }
    return ScreenInView::StartingUp;
}

Place dispatch(Game& game, Place at) {
    if (at != Place::End) showing(game.machine, inView(at));
    switch (at) {
        case Place::StartUp: return startUp(game);
        case Place::TitleReset: return titleReset(game);
        case Place::TitleLoop: return titleLoop(game);
        case Place::Credits: return creditsLoop(game);
        case Place::ClosingScroller: return closingScroller(game);
        case Place::FinalAnimation: return finalAnimation(game);
        case Place::MachineEntry: return machineEntry(game);
        case Place::StartPhase: return startPhase(game);
        case Place::FirstLeverPhase: return firstLeverPhase(game);
        case Place::SecondLeverPhase: return secondLeverPhase(game);
        case Place::GamblePhase: return gamblePhase(game);
        case Place::HoldPhase: return holdPhase(game);
        case Place::WinEvaluation: return winEvaluation(game);
        case Place::GameOver: return gameOver(game);
        case Place::RecoverHighScoreFile: return recoverHighScoreFile(game);
        case Place::InternalErrorScreen: return internalErrorScreen(game);
        case Place::End: break;
    }
    return Place::End;
}

// The error trap, installed for the whole run. It takes one error: a
// missing high-score file during the load at start-up is repaired, every
// other error shows the internal-error screen. An error after that ends the
// program at once with a one-line report.
Place errorTrap(Game& game, const platform::Failure& failure, bool inHighScoreLoad) {
    if (game.errorTrapBusy) {
        std::cerr << "glacius: " << failure.what() << "\n";
        game.exitStatus = kExitTrapSpent;
        return Place::End;
    }
    game.errorTrapBusy = true;
    // The first run has no high-score file: that is expected and repaired
    // without a word.
    if (failure.number() == platform::errors::kFileNotFound && inHighScoreLoad) return Place::RecoverHighScoreFile;
    // The screen asks the player to report the problem; this line says what it was.
    std::cerr << "glacius: " << failure.what() << "\n";
    game.exitStatus = kExitInternalError;
    return Place::InternalErrorScreen;
}

}  // namespace

int run(Game& game, Place from) {
    Place at = from;
    while (at != Place::End) {
        try {
            at = dispatch(game, at);
        } catch (const HighScoreLoadFailure& failure) {
            at = errorTrap(game, failure, true);
        } catch (const platform::Failure& failure) {
            at = errorTrap(game, failure, false);
        }
    }
    try {
        endProgram(game);
    } catch (const platform::Failure& failure) {
        std::cerr << "glacius: " << failure.what() << "\n";
        if (game.exitStatus == kExitNormal) game.exitStatus = kExitTrapSpent;
    }
    return game.exitStatus;
}

}  // namespace glacius
