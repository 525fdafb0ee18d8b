// The story bonus of the combination 0 0 2: the whale story the first time in
// a game, the surprise story the second time, a banner wiped away every time
// after that. Both stories end on the machine screen, reloaded from its
// picture, with a full coin row and 5000000 more points.
#include <array>
#include <string>
#include <string_view>

#include "bonus/bonus.h"
#include "shell/data_tables.h"
#include "shell/picture_file.h"

namespace glacius {

namespace {

// The tunes of the two stories: an opening phrase and a rising run before the
// picture, a closing phrase and a run after the banner.
constexpr std::string_view kStoryOpening = "t169l16mso3gabagp16bp16abo4co3bap16o4cp16o3bo4cdco3bo4co3bagp16o4dp20";
constexpr std::string_view kStoryOpeningRun = "t255mll64o3gg#aa#bo4cc#dd#eff#mng16p16p8";
constexpr std::string_view kStoryClosing = "t169l16mso3gabagp16bp16f#gagl16f#p16ap16gp16dp16ep16f#p16g16p16p8";
constexpr std::string_view kStoryClosingRun = "t255mll64o3gg#aa#bo4cc#dd#eff#mng14";

constexpr std::string_view kPromptText = " PRESS RETURN ";
constexpr int kPromptRow = 23, kPromptColumn = 14;
constexpr int kPromptSteps = 2000;  // counting steps before the story ends by itself
constexpr std::string_view kReturn = "\r";

constexpr float kStoryPoints = 5000000.0F;
constexpr int kSoundIconX = 294, kSoundIconY = 177;

struct TimedFrame {
    SpriteName frame;
    int pause;  // counting steps after the frame
};

// The whale surfaces three times.
constexpr std::array<SpriteName, 5> kWhaleFrames{SpriteName::whaleFrame1, SpriteName::whaleFrame2,
                                                 SpriteName::whaleFrame3, SpriteName::whaleFrame4,
                                                 SpriteName::whaleFrame5};
constexpr int kWhaleFramePause = 45;

// The surprise: A, B, C, B, A, B, C, B, A, B, C. The last cycle stops on C.
constexpr std::array<TimedFrame, 4> kSurpriseCycle{{
    {SpriteName::storyFrameA, 100},
    {SpriteName::storyFrameB, 50},
    {SpriteName::storyFrameC, 100},
    {SpriteName::storyFrameB, 50},
}};
constexpr int kSurpriseFrameX = 193, kSurpriseFrameY = 134;

// Types a line in from the right edge, one column a step: step n prints the
// first n characters so that they start at column endColumn + 1 - n. Nothing
// is cleared between steps, so a line shorter than its steps leaves its last
// character repeated behind it: kept on purpose (the surprise story's last
// line ends in four full stops).
void typewriter(Game& game, std::string_view line, int row, int steps, int endColumn) {
    platform::Screen& screen = game.machine.screen();
    for (int n = 1; n <= steps; ++n) {
        screen.locate(row, endColumn + 1 - n);
        screen.print(line.substr(0, static_cast<std::size_t>(n)), false);
    }
}

void playIfSoundOn(Game& game, std::string_view tune) {
    if (game.state.soundOn == 1) game.machine.speaker().play(tune);
}

// Both stories: the prompt, then back to the machine screen.
void storyEnding(Game& game) {
    GameState& s = game.state;
    platform::Screen& screen = game.machine.screen();
    platform::Keyboard& keys = game.machine.keyboard();

    screen.locate(kPromptRow, kPromptColumn);
    screen.print(kPromptText, false);
    showing(game.machine, ScreenInView::StoryPrompt);
    // Every other key is read and dropped; RETURN ends the wait at once.
    for (int step = 1; step <= kPromptSteps; ++step) {
        if (keys.readKey() == kReturn) break;
        game.machine.pause(1);
    }

    // The machine screen comes back from its picture, unseen while it loads.
    // The picture shows the full coin row and the bar's first stamp; the bar's
    // sprites are not cut again, so they stay those of the game's entry.
    showPicture(game.machine, "pingplay.pix");
    showing(game.machine, ScreenInView::Paying);
    s.score += kStoryPoints;
    // One step: F10 acts before the icon is chosen or after the machine
    // screen is the switch's screen again, where it draws its own icon.
    game.machine.asOneStep([&] {
        game.sprites.draw(s.soundOn == 0 ? SpriteName::soundIconOff : SpriteName::soundIconOn, kSoundIconX,
                          kSoundIconY);
        s.tuneStep = 0;  // the title tune starts from its first note next time
        s.screenId = 0;
    });
    s.reel1 = 0;
    s.reel2 = 0;
    s.reel3 = 2;
    barRedraw(game);
    // No coins are drawn and none are paid: the picture already shows the row full.
    s.payoutTarget = 312;
    s.coinRowEnd = s.payoutTarget + 10;
    s.payoutDue = 0;
}

void whaleStory(Game& game) {
    game.tables.whaleStoryLines = fillTable(game.dataList, kWhaleStoryLines);
    game.machine.screen().clear();
    game.state.screenId = 2;  // F10 only clicks here
    // Each line ends at column 39; the blank that is the last line's fortieth
    // character is never shown.
    for (int entry = 1; entry <= 4; ++entry) typewriter(game, game.tables.whaleStoryLines(entry), entry, 39, 39);
    playIfSoundOn(game, kStoryOpening);
    playIfSoundOn(game, kStoryOpeningRun);
    game.sprites.draw(SpriteName::whalePicture, 0, 32);  // the four text rows above stay
    for (int round = 1; round <= 3; ++round) {
        for (const SpriteName frame : kWhaleFrames) {
            game.sprites.draw(frame, 97, 94);
            game.machine.pause(kWhaleFramePause);
        }
    }
    game.sprites.draw(SpriteName::whaleBanner, 82, 83);
    playIfSoundOn(game, kStoryClosing);
    playIfSoundOn(game, kStoryClosingRun);
    // No key is thrown away here: a RETURN typed during the whale story ends
    // its prompt at the first read.
    storyEnding(game);
}

void surpriseStory(Game& game) {
    game.tables.surpriseStoryLines = fillTable(game.dataList, kSurpriseStoryLines);
    game.machine.screen().clear();
    game.state.screenId = 2;
    for (int entry = 1; entry <= 3; ++entry) typewriter(game, game.tables.surpriseStoryLines(entry), entry + 1, 40, 40);
    playIfSoundOn(game, kStoryOpening);
    playIfSoundOn(game, kStoryOpeningRun);
    game.sprites.draw(SpriteName::surprisePicture, 0, 40);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        const std::size_t frames = cycle < 3 ? kSurpriseCycle.size() : kSurpriseCycle.size() - 1;
        for (std::size_t i = 0; i < frames; ++i) {
            game.sprites.draw(kSurpriseCycle[i].frame, kSurpriseFrameX, kSurpriseFrameY);
            game.machine.pause(kSurpriseCycle[i].pause);
        }
    }
    // Keys pressed while the frames ran are thrown away before the banner.
    game.machine.keyboard().discardKeys();
    game.sprites.draw(SpriteName::surpriseBanner, 84, 51);
    playIfSoundOn(game, kStoryClosing);
    playIfSoundOn(game, kStoryClosingRun);
    storyEnding(game);
}

// From the third story combination on: a banner on the machine screen, wiped
// away column by column in red and then cyan.
void storyBannerWipe(Game& game) {
    platform::Screen& screen = game.machine.screen();
    game.sprites.draw(SpriteName::storyBanner, 111, 50);
    if (game.state.soundOn == 0) game.machine.pause(110);
    playIfSoundOn(game, "t255l16mlo1d#dd#p4");
    if (game.state.soundOn == 0) game.machine.pause(200);
    // 24 columns of 4 pixels, x 111 to 206, with no pause: the area ends light cyan.
    for (int x = 111; x <= 203; x += 4) {
        screen.fillBox(x, 50, x + 3, 66, 2);
        screen.fillBox(x, 50, x + 3, 66, 1);
    }
}

}  // namespace

void storyBonus(Game& game) {
    GameState& s = game.state;
    s.storyCount += 1;
    if (s.storyCount <= 2) showing(game.machine, ScreenInView::Story);
    if (s.storyCount == 2) {
        surpriseStory(game);
    } else if (s.storyCount >= 3) {
        storyBannerWipe(game);
    } else {
        whaleStory(game);
    }
}

}  // namespace glacius
