// The animations of the high triples: 9 9 9 (the jackpot), 7 7 7, 6 6 6 and
// 5 5 5. Each is a short run of sprites and tones on the machine screen. Every
// sound is decided on the sound switch as it stands at that moment, so F10 in
// the middle of an animation takes effect at the next sound.
#include <array>

#include "bonus/bonus.h"
#include "machine/machine.h"

namespace glacius {

namespace {

struct TimedFrame {
    SpriteName frame;
    int pause;  // counting steps after the frame
};

// The penguin of the jackpot, frame by frame: slow at first, then faster.
constexpr std::array<TimedFrame, 14> kJackpotFrames{{
    {SpriteName::jackpotFrame1, 30},
    {SpriteName::jackpotFrame2, 30},
    {SpriteName::jackpotFrame3, 30},
    {SpriteName::jackpotFrame4, 30},
    {SpriteName::jackpotFrame5, 20},
    {SpriteName::jackpotFrame6, 20},
    {SpriteName::jackpotFrame7, 20},
    {SpriteName::jackpotFrame8, 15},
    {SpriteName::jackpotFrame9, 15},
    {SpriteName::jackpotFrame10, 15},
    {SpriteName::jackpotFrame11, 15},
    {SpriteName::jackpotFrame12, 15},
    {SpriteName::jackpotFrame13, 15},
    {SpriteName::jackpotFrame14, 15},
}};
constexpr int kJackpotCycles = 5;
constexpr int kJackpotX = 219, kJackpotY = 77;
constexpr std::string_view kJackpotTune = "t200o4c16f6";
constexpr float kJackpotStep = 50000.0F;  // points per cycle, shown at once

constexpr std::array<SpriteName, 7> kSevensFrames{
    SpriteName::sevensFrame1, SpriteName::sevensFrame2, SpriteName::sevensFrame3, SpriteName::sevensFrame4,
    SpriteName::sevensFrame5, SpriteName::sevensFrame6, SpriteName::sevensFrame7,
};
constexpr int kSevensX = 50, kSevensY = 67;
constexpr int kSevensRounds = 12;
constexpr int kSevensFramePause = 10;

constexpr int kStripX = 49, kStripY = 146;
constexpr int kPanelX = 206, kPanelY = 157;
constexpr int kFlashPause = 70;  // after each flash of the strip or the panel

// A run of tones of equal length, from `first` to `last` Hz in steps of
// `step` (negative for a falling run). Durations are in clock ticks of
// 1/18.2 s; a duration of 0 sounds nothing and cuts what is playing.
struct ToneRun {
    int first, last, step;
    double ticks;
};
constexpr ToneRun kSevensRun{2000, 4000, 250, 0.3};  // nine tones, rising
constexpr ToneRun kSixesRun{8500, 3500, -500, 0.2};  // eleven tones, falling
constexpr ToneRun kFivesRun{4000, 1600, -200, 0.2};  // thirteen tones, falling

void requestTones(Game& game, const ToneRun& run, double ticks) {
    for (int f = run.first; run.step > 0 ? f <= run.last : f >= run.last; f += run.step)
        game.machine.speaker().tone(f, ticks);
}

// With the sound on, the run sounds; with it off the same frequencies are
// requested with no duration. Each test and the run it decides are one step,
// and the two are made one after the other, so a run that F10 switched off
// while it was requested is followed by its silent twin, which cuts it.
void toneRunOrSilence(Game& game, const ToneRun& run) {
    game.machine.asOneStep([&] {
        if (game.state.soundOn == 1) requestTones(game, run, run.ticks);
    });
    game.machine.asOneStep([&] {
        if (game.state.soundOn == 0) requestTones(game, run, 0.0);
    });
}

}  // namespace

void jackpotAnimation(Game& game) {
    for (int cycle = 1; cycle <= kJackpotCycles; ++cycle) {
        for (const TimedFrame& f : kJackpotFrames) {
            game.sprites.draw(f.frame, kJackpotX, kJackpotY);
            game.machine.pause(f.pause);
        }
        game.sprites.draw(SpriteName::jackpotFrame1, kJackpotX, kJackpotY);
        if (game.state.soundOn == 1) game.machine.speaker().play(kJackpotTune);
        game.state.score += kJackpotStep;
        scoreDisplay(game);
    }
}

void sevensAnimation(Game& game) {
    // With the sound off the frames start at once. The test and the three
    // runs it decides are one step.
    game.machine.asOneStep([&game] {
        if (game.state.soundOn == 1)
            for (int run = 1; run <= 3; ++run) requestTones(game, kSevensRun, kSevensRun.ticks);
    });
    for (int round = 1; round <= kSevensRounds; ++round) {
        for (const SpriteName frame : kSevensFrames) {
            game.sprites.draw(frame, kSevensX, kSevensY);
            game.machine.pause(kSevensFramePause);
        }
    }
    // The last frame stays on the machine screen until something covers it.
}

void sixesAnimation(Game& game) {
    for (int flash = 1; flash <= 3; ++flash) {
        game.sprites.draw(SpriteName::sixesStripOn, kStripX, kStripY);
        toneRunOrSilence(game, kSixesRun);
        game.sprites.draw(SpriteName::sixesStripOff, kStripX, kStripY);
        game.machine.pause(kFlashPause);
    }
}

void fivesAnimation(Game& game) {
    for (int flash = 1; flash <= 3; ++flash) {
        game.sprites.draw(SpriteName::panelA, kPanelX, kPanelY);
        for (int run = 1; run <= 2; ++run) toneRunOrSilence(game, kFivesRun);
        game.sprites.draw(SpriteName::panelB, kPanelX, kPanelY);
        game.machine.pause(kFlashPause);
    }
}

}  // namespace glacius
