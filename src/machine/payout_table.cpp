// The payout table: walked from the top, the first entry that holds is paid.
#include "machine/machine_parts.h"

namespace glacius::slot {

namespace {

using enum Combination;
using enum Coins;
using S = Step;

// The values do not follow the digits, on purpose: a pair of 9 is worth more
// than 7 7 7, and 2 2 2 pays two coins where 1 1 1 pays one. The eights add
// no points of their own: the bar check pays when the bar is full.
constexpr std::array<PayoutEntry, kPayoutEntries> kPayoutTable{{
    // combination, digit, points, coins, actions in order
    {Triple, 9, 0, Fill, {S::Jackpot, S::Coins}},
    {Pair, 9, 100000, One, {S::Coins, S::Points}},
    {Triple, 8, 0, Fill, {S::GrowBar15, S::Coins, S::BarCheck}},
    {Pair, 8, 0, One, {S::Coins, S::GrowBar10, S::BarCheck}},
    {Triple, 7, 80000, Fill, {S::Points, S::Coins, S::Sevens}},
    {Pair, 7, 55000, None, {S::Points}},
    {Triple, 6, 70000, Fill, {S::Points, S::Coins, S::Sixes}},
    {Pair, 6, 30000, None, {S::Points}},
    {Triple, 5, 70000, Fill, {S::Points, S::Coins, S::Fives}},
    {Pair, 5, 30000, None, {S::Points}},
    {Triple, 4, 20000, Three, {S::Points, S::Coins, S::Jingle}},
    {Pair, 4, 10000, None, {S::Points}},
    {Triple, 3, 15000, Two, {S::Points, S::Coins, S::Jingle}},
    {Pair, 3, 10000, None, {S::Points}},
    {Triple, 2, 5000, Two, {S::Points, S::Coins, S::Jingle}},
    {Pair, 2, 2500, None, {S::Points}},
    {Triple, 1, 5000, One, {S::Points, S::Coins, S::Jingle}},
    {Pair, 1, 2500, None, {S::Points}},
    {Triple, 0, 1000, One, {S::Points, S::Coins, S::Jingle}},
    {Pair, 0, 500, None, {S::Points}},
}};

}  // namespace

const std::array<PayoutEntry, kPayoutEntries>& payoutTable() { return kPayoutTable; }

// A pair needs the middle reel: d d x and x d d are pairs of d, while d x d
// wins nothing. A triple is tested before the pair of its digit, so a pair
// entry only takes the reels when the third one differs.
bool holds(const PayoutEntry& entry, int reel1, int reel2, int reel3) {
    if (entry.combination == Triple) return reel1 == entry.digit && reel2 == reel1 && reel3 == reel1;
    return reel2 == entry.digit && (reel1 == reel2 || reel3 == reel2);
}

const PayoutEntry* findPayout(int reel1, int reel2, int reel3) {
    for (const PayoutEntry& entry : kPayoutTable)
        if (holds(entry, reel1, reel2, reel3)) return &entry;
    return nullptr;
}

}  // namespace glacius::slot
