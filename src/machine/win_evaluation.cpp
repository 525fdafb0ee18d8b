// The win evaluation: every turn ends here. The story check, then the first
// entry of the payout table that holds, then the score and the coins won;
// the game goes on while a coin is left.
#include "bonus/bonus.h"
#include "machine/machine_parts.h"

namespace glacius {

using namespace slot;

namespace {

// What an entry's coins mean for the credit payout, which never goes past
// the last slot: by default one coin, in the first free slot.
void setUpCoins(GameState& s, Coins coins) {
    if (coins == Coins::None) return;
    s.payoutDue = 1;
    switch (coins) {
        case Coins::Two: s.payoutTarget += kCoinPitch; break;
        case Coins::Three: s.payoutTarget += 2 * kCoinPitch; break;
        case Coins::Fill: s.payoutTarget = kLastCoinX; break;
        default: break;
    }
}

void apply(Game& game, const PayoutEntry& entry) {
    GameState& s = game.state;
    for (const Step step : entry.steps) {
        switch (step) {
            case Step::None: break;
            case Step::Points: s.score = s.score + static_cast<float>(entry.points); break;
            case Step::Coins: setUpCoins(s, entry.coins); break;
            case Step::Jackpot: jackpotAnimation(game); break;
            case Step::GrowBar15: growBonusBar(game, 15); break;
            case Step::GrowBar10: growBonusBar(game, 10); break;
            case Step::BarCheck: barCheck(game); break;
            case Step::Sevens: sevensAnimation(game); break;
            case Step::Sixes: sixesAnimation(game); break;
            case Step::Fives: fivesAnimation(game); break;
            case Step::Jingle: winJingle(game); break;
        }
    }
}

}  // namespace

Place winEvaluation(Game& game) {
    GameState& s = game.state;
    s.payoutTarget = s.coinRowEnd;
    // The story does not end the evaluation: it comes back with the reels at
    // 0 0 2, which then pays as a pair of 0.
    if (s.reel1 == 0 && s.reel2 == 0 && s.reel3 == 2) storyBonus(game);
    if (const PayoutEntry* entry = findPayout(s.reel1, s.reel2, s.reel3)) apply(game, *entry);
    scoreDisplay(game);  // won or lost
    if (s.payoutDue == 1) creditPayout(game);
    // The payout comes first, so a win on the last coin lets the game go on.
    if (s.coinRowEnd == kFirstCoinX) return Place::GameOver;
    return Place::StartPhase;
}

}  // namespace glacius
