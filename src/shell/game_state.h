// The game's global state: every variable that more than one screen reads or
// writes, alive for the whole run. The start-up gives them their first values;
// the title reset prepares a new game.
#pragma once

#include <array>
#include <string>

namespace glacius {

struct GameState {
    static constexpr int kHighScoreSlots = 10;

    int soundOn = 0;     // the sound switch: 1 on, 0 off
    int screenId = 0;    // where the sound switch draws: 0 play screen, 1 title, 2 story
    int tuneStep = 0;    // last note played of the title tune, 1..202; 0: the next is the first
    float score = 0.0F;  // single precision, as the score display and the best-score check need
    int coinRowEnd = 0;  // x of the slot right of the last coin; 322 is a full row of 25
    int digitRowY = 0;   // 192: the title's best score; 1: the score in play
    int bonusBarX = 0;   // right end of the bonus bar
    int hold1 = 0, hold2 = 0, hold3 = 0;
    int holdsUsed = 0;
    int leverY = 0;     // 49 raised, 56 lowered
    int leverMode = 0;  // 1 while Down moves the lever, 0 while it sets a hold
    int startSpinDone = 0;
    int storyCount = 0;
    int reel1 = 0, reel2 = 0, reel3 = 0;
    // Slot 1 is the best score and its name; the others only receive what a
    // new best score pushes down. Index 0 is slot 1.
    std::array<float, kHighScoreSlots> hiScores{};
    std::array<std::string, kHighScoreSlots> hiNames{};
    int scrollGap = 0;
    int scrollTuneStep = 0;
    int scrollTuneRound = 0;

    // The slot machine's own state.
    int spinDigit = 0;     // digit drawn for the reel being spun
    int reelX = 0;         // x of the reel window being drawn: 51, 83, 115
    int cursorX = 0;       // x of the hold cursor: 47, 79, 111
    int flickerRoll = 0;   // the lamp flicker's draw, 0..99
    int payoutTarget = 0;  // x of the last coin slot the credit payout fills
    int payoutDue = 0;     // 1 when a payout is pending
    int gambleTry = 0;     // 1..15

    // The closing sequence.
    int closingLine = 0;
    int slideStep = 0;
    int walkX = 0, walkY = 0;
    int walkDir = 0;  // 0 right, 1 down
    int walkColour = 0;

    // The name entry.
    int letterNo = 0;
    std::array<std::string, 3> nameLetters{};
    std::string newName;
};

}  // namespace glacius
