// What the files of the slot machine share among themselves: the layout of
// the machine screen, the reel spins, the coin routines, the hold handler and
// the payout table. The rest of the game sees only machine/machine.h.
#pragma once

#include <initializer_list>

#include <array>
#include <string_view>

#include "machine/machine.h"
#include "shell/sprite_table.h"

namespace glacius::slot {

// Keys as the waiting loops read them.
inline constexpr std::string_view kSpaceKey = " ";
inline constexpr std::string_view kEscKey = "\x1b";

// The machine screen, in pixels.
inline constexpr int kCoinRowY = 33;
inline constexpr int kFirstCoinX = 72;   // the left coin slot; coinRowEnd = 72 is an empty row
inline constexpr int kLastCoinX = 312;   // the right coin slot
inline constexpr int kFullRowEnd = 322;  // coinRowEnd of a full row of 25 coins
inline constexpr int kCoinPitch = 10;
inline constexpr int kReelY = 147;
inline constexpr int kLeftReelX = 51, kMiddleReelX = 83, kRightReelX = 115;
inline constexpr int kReelPitch = 32;
inline constexpr int kCursorY = 143;
inline constexpr int kLeftCursorX = 47, kMiddleCursorX = 79, kRightCursorX = 111;
inline constexpr int kLeverX = 238;
inline constexpr int kLeverRaised = 49, kLeverLowered = 56;
inline constexpr int kStatusPanelX = 250, kStatusPanelY = 55;
inline constexpr int kStatusAreaX = 238;  // statusPanelIdle covers the panel and the knob column
inline constexpr int kSoundIconX = 294, kSoundIconY = 177;

// The sprite of digit `d` (0..9) in a run of ten digit sprites.
inline SpriteName digitSprite(SpriteName zero, int d) { return static_cast<SpriteName>(static_cast<int>(zero) + d); }

// A reel digit: the whole part of 10 x a random number, 0..9.
int randomDigit(Game& game);

// Switches the traps of `keys` on or off together.
void setTraps(Game& game, std::initializer_list<platform::TrapKey> keys, bool on);

// The reel spins.
void spinFrame(Game& game);
void startSpin(Game& game);
void singleReelSpin(Game& game);
void reSpin(Game& game);
void gambleFlicker(Game& game);

// The coin row.
void coinRowFlash(Game& game);
// The four rising tones of a coin, when the sound is on.
void coinTones(Game& game);
void takeOneCoin(Game& game);
// Takes three coins and returns true, or shows the low-coins warning and
// returns false when fewer than three are left.
bool takeThreeCoins(Game& game);

// The hold branch of the Down key.
void holdHandler(Game& game);

// The payout table.
enum class Combination { Triple, Pair };
enum class Coins { None, One, Two, Three, Fill };
enum class Step { None, Points, Coins, Jackpot, GrowBar15, GrowBar10, BarCheck, Sevens, Sixes, Fives, Jingle };

struct PayoutEntry {
    Combination combination;
    int digit;
    int points;                 // added by Step::Points
    Coins coins;                // set up by Step::Coins for the credit payout
    std::array<Step, 4> steps;  // the entry's actions, in order; Step::None fills the rest
};

inline constexpr std::size_t kPayoutEntries = 20;
const std::array<PayoutEntry, kPayoutEntries>& payoutTable();

// Whether the reels show the entry's combination.
bool holds(const PayoutEntry& entry, int reel1, int reel2, int reel3);

// The first entry that holds for the reels, or nullptr when none does.
const PayoutEntry* findPayout(int reel1, int reel2, int reel3);

}  // namespace glacius::slot
