// The score in digit sprites, the credit payout of won coins, and the win
// jingle of the smaller triples.
#include <cmath>
#include <cstdio>
#include <string>

#include "machine/machine_parts.h"

namespace glacius {

using namespace slot;

namespace {

// The decimal text of a score as the game prints a number: a blank for a
// number that is not negative (a minus otherwise), then every digit of its
// whole value, with no separators and no exponent.
std::string decimalText(float number) {
    char digits[64];
    const double whole = std::trunc(static_cast<double>(number));
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(whole));
    return (number < 0.0F ? "-" : " ") + std::string(digits);
}

}  // namespace

// Nine cells of 8 pixels, the first always left to the leading blank, so
// only the first eight digits of a longer score show. Nothing is erased
// first: a cell the text does not reach keeps what it showed. Within a game
// the score only grows, so the text never gets shorter.
void scoreDisplay(Game& game) {
    const GameState& s = game.state;
    const bool title = s.digitRowY == 192;  // the best score, on the title
    const std::string text = decimalText(title ? s.hiScores[0] : s.score);
    int x = title ? 85 : 57;
    for (std::size_t i = 0; i < 9; ++i) {
        x += 8;
        if (i >= text.size()) continue;
        const char c = text[i];
        if (c >= '0' && c <= '9') game.sprites.draw(digitSprite(SpriteName::scoreDigit0, c - '0'), x, s.digitRowY);
    }
}

// Coins from the first free slot up to payoutTarget, never past the last
// slot, each after four rising tones when the sound is on. The tones are
// queued before each coin: the drawing is paced only by the queue.
void creditPayout(Game& game) {
    GameState& s = game.state;
    if (s.payoutTarget >= kLastCoinX) s.payoutTarget = kLastCoinX;
    for (int x = s.coinRowEnd; x <= s.payoutTarget; x += kCoinPitch) {
        coinTones(game);
        game.sprites.draw(SpriteName::coin, x, kCoinRowY);
    }
    s.coinRowEnd = s.payoutTarget + kCoinPitch;
    s.payoutDue = 0;
}

void winJingle(Game& game) {
    if (game.state.soundOn == 1) game.machine.speaker().play("t255l19o2gbo3dgo2gbo3dgo2gbo3dgo2gbo3dg");
}

}  // namespace glacius
