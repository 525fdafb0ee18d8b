// A whole game on the headless host, from the first coin to game over, with
// a key script that takes turns of each kind: evaluate at once, hold two
// reels, gamble the middle reel. Whatever the reels bring, every turn scores
// what the payout rules give for its reels, and the game must run out of
// coins with the screen telling the same story as the state.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/key_script.h"
#include "machine_rig.h"

namespace glacius {
namespace {

using formats::parseScript;
using host::RunPlan;

constexpr double kScriptStart = 200.0;  // seconds: well after the intro and the title reset
constexpr double kTurnLength = 12.0;    // room for the longest animation of a win

// The points a win evaluation adds for its reels, by the payout table: the
// story first (0 0 2), then the first entry that matches, triples before
// pairs and a pair only with the middle reel; the bar's 1000000 when a pair
// or triple of 8 fills it.
float payoutPoints(int r1, int r2, int r3, int barBefore, int storiesBefore) {
    float points = 0.0F;
    if (r1 == 0 && r2 == 0 && r3 == 2) {
        if (storiesBefore < 2) points += 5000000.0F;
        return points + 500.0F;  // then scored as the story left them: a pair of 0
    }
    // clang-format off
    constexpr float kTriple[10] = {1000, 5000, 5000, 15000, 20000, 70000, 70000, 80000, 0, 250000};
    constexpr float kPair[10]   = {500,  2500, 2500, 10000, 10000, 30000, 30000, 55000, 0, 100000};
    // clang-format on
    const auto barFull = [&](int growth) { return barBefore + growth >= 262 ? 1000000.0F : 0.0F; };
    const auto d = static_cast<std::size_t>(r2);
    if (r1 == r2 && r2 == r3) return r2 == 8 ? barFull(15) : kTriple[d];
    if (r1 == r2 || r2 == r3) return r2 == 8 ? barFull(10) : kPair[d];
    return 0.0F;
}

std::string gameScript(int turns) {
    // Keys of each kind of turn, in seconds from the turn's start.
    struct Key {
        double at;
        const char* name;
    };
    const std::vector<std::vector<Key>> kinds = {
        {{0.0, "Space"}, {1.0, "Up"}, {1.5, "Space"}},
        {{0.0, "Space"}, {1.0, "Space"}, {1.5, "Space"}, {2.0, "Down"}, {2.3, "Right"}, {2.6, "Down"}, {3.0, "Space"}},
        {{0.0, "Space"}, {1.0, "Space"}, {1.5, "Up"}, {2.0, "Space"}, {2.5, "Right"}, {3.0, "Space"}},
    };
    std::ostringstream script;
    for (int turn = 0; turn < turns; ++turn)
        for (const Key& key : kinds[static_cast<std::size_t>(turn) % kinds.size()])
            script << kScriptStart + turn * kTurnLength + key.at << " " << key.name << "\n";
    return script.str();
}

TEST(MachineGame, PlaysFromTheFirstCoinUntilTheCoinsRunOut) {
    RunPlan options;
    options.startTime = {21, 7, 43};
    options.keys = parseScript(gameScript(250), "game").keys;
    options.until = platform::seconds(static_cast<long long>(kScriptStart + 250 * kTurnLength));
    testing::HeadlessRig rig(std::move(options));
    rig.installPictures();
    std::ofstream(rig.directory.path() / "glacius.hgh", std::ios::binary) << "0,\"GLACIUS\"\r\n";

    Game& game = rig.game;
    platform::SpeakerRecord record;
    rig.machine.speaker().addSink(record);
    struct Unhook {
        platform::Speaker& speaker;
        platform::SpeakerRecord& record;
        ~Unhook() { speaker.removeSink(record); }
    } unhook{rig.machine.speaker(), record};
    ASSERT_EQ(startUp(game), Place::TitleReset);
    ASSERT_EQ(titleReset(game), Place::TitleLoop);
    // What the title's Enter does.
    game.state.screenId = 0;
    game.state.digitRowY = 1;
    ASSERT_LT(rig.machine.now(), platform::seconds(static_cast<long long>(kScriptStart)));
    while (rig.machine.now() < platform::seconds(static_cast<long long>(kScriptStart) - 1)) rig.machine.pause(1);

    // The machine's places, as the dispatcher runs them, up to game over.
    int turns = 0;
    int winningTurns = 0;
    std::array<platform::Sprite, 3> frameGround{};
    Place at = Place::MachineEntry;
    while (at != Place::GameOver) {
        switch (at) {
            case Place::MachineEntry:
                at = machineEntry(game);
                for (int i = 0; i < 3; ++i)
                    frameGround[static_cast<std::size_t>(i)] =
                        slot_testing::displayOf(game).cut(47 + 32 * i, 143, 47 + 32 * i + 26, 145);
                break;
            case Place::StartPhase: at = startPhase(game); break;
            case Place::FirstLeverPhase: at = firstLeverPhase(game); break;
            case Place::SecondLeverPhase: at = secondLeverPhase(game); break;
            case Place::GamblePhase: at = gamblePhase(game); break;
            case Place::HoldPhase: at = holdPhase(game); break;
            case Place::WinEvaluation: {
                ++turns;
                const GameState& before = game.state;
                const float expected = before.score + payoutPoints(before.reel1, before.reel2, before.reel3,
                                                                   before.bonusBarX, before.storyCount);
                winningTurns += expected > before.score ? 1 : 0;
                at = winEvaluation(game);
                EXPECT_EQ(game.state.score, expected) << "turn " << turns;
                break;
            }
            default: FAIL() << "left the machine for another place";
        }
    }

    const GameState& s = game.state;
    EXPECT_GT(turns, 8);
    EXPECT_GT(winningTurns, 0);  // the scoring was checked on wins too
    EXPECT_EQ(s.coinRowEnd, 72);
    // 25 coins taken and every coin won put back: the row on the screen is empty.
    EXPECT_EQ(slot_testing::coinRowShown(game), 72);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(s.score));
    EXPECT_EQ(slot_testing::digitsShown(game, 73, 1), std::string(text).substr(0, 8));
    EXPECT_GE(s.score, static_cast<float>(turns) * 217.0F);
    EXPECT_EQ(slot_testing::reelShown(game, 51), s.reel1);
    EXPECT_EQ(slot_testing::reelShown(game, 83), s.reel2);
    EXPECT_EQ(slot_testing::reelShown(game, 115), s.reel3);
    // No cursor frame or hold marker is left over the reels.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slot_testing::displayOf(game).cut(47 + 32 * i, 143, 47 + 32 * i + 26, 145).pixels,
                  frameGround[static_cast<std::size_t>(i)].pixels)
            << i;
    EXPECT_EQ(s.hold1 + s.hold2 + s.hold3 + s.holdsUsed, 0);
    // Every turn spun the reels: 60 ticks and more each.
    EXPECT_GE(rig.machine.speaker().counts().tones, 60 * turns);
    // The script's gambles were played: their flicker ticks at 3000 Hz.
    int gambleTicks = 0;
    for (const platform::SoundEntry& e : record.entries) gambleTicks += e.frequency == 3000.0 ? 1 : 0;
    EXPECT_GT(gambleTicks, 0);
}

}  // namespace
}  // namespace glacius
