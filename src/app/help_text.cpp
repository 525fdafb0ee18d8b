/*
 * Builds the help overlay's text afresh on each call and keeps nothing in between. helpPages, the
 * one entry point, asks screenKeys for the lines of the screen in view, adds the lines shared by
 * every screen, and puts the pages from rules behind them. The KeyNamer passes through all three,
 * so a key named by its role reads as the host calls it, while letters such as F, Y and N are
 * fixed text. In the key lines a tab parts the key from what it does, and an empty string makes a
 * blank line.
 */
#include "app/help_text.h"

#include <utility>

namespace glacius::app {

namespace {

using glacius::ScreenInView;
using host::HelpPage;
using host::KeyRole;

// The rules, as a player needs them: what a coin buys, the lever, the
// gamble, the hold, the wins, the bonus bar, the stories and the end.
std::vector<HelpPage> rules(const KeyNamer& key) {
    // Each name is looked up once and then joined into the sentences below, so a name must read
    // well in the middle of a line. An empty KeyNamer would throw std::bad_function_call here.
    const std::string space = key(KeyRole::Space);
    const std::string up = key(KeyRole::Up);
    const std::string down = key(KeyRole::Down);
    const std::string sides = key(KeyRole::Left) + "/" + key(KeyRole::Right);
    // The points, coins and draw counts are plain text, tied to no constant of the game: when a
    // rule changes, its sentence here must be changed by hand, and so must the matching line in
    // screenKeys (217, 831, the 3 coins and the 15 draws stand in both).
    return {
        {"A COIN",
         {"A game starts with a row of 25 coins at the top of the machine.", "",
          space + " puts a coin in: 217 points, and the three reels spin and stop on a digit from 0 to 9 each.", "",
          "Then the lever panel asks: TAKE or MORE."}},
        {"TAKE AND MORE",
         {up + " raises the lever, " + down + " lowers it (each moves it to the other place); " + space + " chooses.",
          "", "TAKE (lever up): the reels are scored as they stand, with 831 points more.", "",
          "MORE (lever down): a second choice, RISK or SPIN, made the same way."}},
        {"RISK: THE GAMBLE",
         {"RISK (lever up) costs three more coins. With fewer the panel warns, and SPIN is still there.", "",
          sides + " move the frame to a reel; " + space +
              " gambles it: it is drawn up to 15 times to match its neighbour (the middle reel matches either "
              "side).",
          "", "Fifteen misses leave a 0 on that reel."}},
        {"SPIN: THE HOLD",
         {"SPIN (lever down) costs nothing.", "",
          sides + " move the frame; " + down +
              " holds the reel under it. Two reels at most, and a hold cannot be taken back.",
          "", space + " spins every reel that is not held, and the reels are scored."}},
        {"WINS",
         {"A triple, or a pair that takes in the middle reel (d d x or x d d; d x d wins nothing).", "",
          "999\tjackpot: 250000, full row", "777\t80000, full row", "666 555\t70000, full row",
          "444\t20000 and 3 coins", "333 222\t15000 / 5000 and 2 coins", "111 000\t5000 / 1000 and a coin",
          "pair of 9\t100000 and a coin", "pair of 7\t55000", "6s, 5s\t30000", "4s, 3s\t10000", "2s, 1s\t2500",
          "pair of 0\t500"}},
        {"THE BONUS BAR",
         {"888 and every pair of 8 grow the bar along the top: 888 fills the coin row, a pair of 8 gives a coin.", "",
          "When the bar reaches its end: 1000000 points, a full row of coins, and the bar starts again."}},
        {"THE STORIES",
         {"0 0 2 tells a story: the first time in a game the whale story, the second time a surprise.", "",
          "Each gives 5000000 points and a full row of coins; " + key(KeyRole::Enter) +
              " at its end goes back to the machine.",
          "", "From the third time on only a banner shows. The pair of 0 adds its 500 each time."}},
        {"GAME OVER AND THE BEST SCORE",
         {"The game ends when no coin is left after a turn, or on " + key(KeyRole::Esc) + ".", "",
          space + " leaves the game-over panel (press it again if it is not taken).", "",
          "A score above the best one is entered under a three-letter name, kept beside the game and shown on "
          "the title.",
          "", key(KeyRole::F10) + " switches the sound on and off."}},
    };
}

// One screen's own part of the keys page. The name comes without the "KEYS: " in front, and the
// lines without the shared ones at the end; helpPages adds both.
struct ScreenKeys {
    std::string name;
    std::vector<std::string> lines;
};

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// to a screen added to ScreenInView without a page here.
ScreenKeys screenKeys(ScreenInView screen, const KeyNamer& key) {
    const std::string space = key(KeyRole::Space);
    const std::string enter = key(KeyRole::Enter);
    const std::string esc = key(KeyRole::Esc);
    const std::string sides = key(KeyRole::Left) + " " + key(KeyRole::Right);
    // Lines used by several screens are made once, so that they read the same everywhere. A screen
    // lists them only where they belong: the name entry, for one, has neither.
    const std::string sound = key(KeyRole::F10) + "\tthe sound on or off";
    const std::string endGame = esc + "\tend the game";
    switch (screen) {
        // Start-up shares the intro's page: the empty case falls through to the next.
        case ScreenInView::StartingUp:
        case ScreenInView::Intro: return {"THE INTRO", {space + " " + enter + "\tskip it", esc + "\tend the program"}};
        case ScreenInView::Title:
            // F has no KeyRole in this call, so it stays F whatever the KeyNamer returns.
            return {"THE TITLE", {enter + "\tstart a game", "F\tthe credits", esc + "\tthe quit question", sound}};
        case ScreenInView::Credits: return {"THE CREDITS", {enter + " " + esc + "\tback to the title", sound}};
        case ScreenInView::QuitQuestion:
            return {"QUIT?", {"Y\tyes: the closing sequence, then the end", "N\tno: back to the title", sound}};
        // From here to the hold, the five screens of a turn that wait for a choice also offer the
        // key that ends the game.
        case ScreenInView::MachineWaiting:
            return {"THE MACHINE", {space + "\tput a coin in: 217 points, and the reels spin", endGame, sound}};
        // What the space key does depends on where the lever stands, and the page is chosen by the
        // screen alone, so one line tells both outcomes. RISK OR SPIN does the same.
        case ScreenInView::Lever:
            return {"TAKE OR MORE",
                    {key(KeyRole::Up) + "\tlever up: TAKE", key(KeyRole::Down) + "\tlever down: MORE",
                     space + "\tTAKE: score the reels, 831 points more. MORE: choose RISK or SPIN", endGame, sound}};
        case ScreenInView::RiskSpin:
            return {
                "RISK OR SPIN",
                {key(KeyRole::Up) + "\tlever up: RISK", key(KeyRole::Down) + "\tlever down: SPIN",
                 space + "\tRISK: 3 coins, gamble a reel. SPIN: hold reels, spin the others (free)", endGame, sound}};
        case ScreenInView::Gamble:
            return {"THE GAMBLE",
                    {sides + "\tmove the frame to a reel", space + "\tgamble it: up to 15 draws to match its neighbour",
                     endGame, sound}};
        case ScreenInView::Hold:
            return {"THE HOLD",
                    {sides + "\tmove the frame", key(KeyRole::Down) + "\thold the reel in the frame (two at most)",
                     space + "\tspin the reels not held", endGame, sound}};
        // While the machine pays, the page lists no key but the sound; the empty string sets that
        // line apart from the sentence.
        case ScreenInView::Paying:
            return {"THE WIN", {"The machine scores the reels and pays: wait for it.", "", sound}};
        case ScreenInView::Story: return {"A STORY", {"The story plays: wait for its end.", "", sound}};
        case ScreenInView::StoryPrompt:
            return {"PRESS RETURN", {enter + "\tback to the machine (it goes back by itself after a while)"}};
        case ScreenInView::GameOver: return {"GAME OVER", {space + "\tgo on (press it again if it is not taken)"}};
        // The keys here are the letters themselves, so no role is looked up.
        case ScreenInView::NameEntry:
            return {"A NEW BEST SCORE",
                    {"A-Z\ta letter of the name", "Backspace\ttake the last letter back",
                     "The third letter ends the name."}};
        case ScreenInView::Closing: return {"THE CLOSING", {space + " " + enter + " " + esc + "\tend the program"}};
        case ScreenInView::InternalError: return {"INTERNAL ERROR", {"any key\tend the program"}};
    }
    // Reached only by a value that matches no case above. The page then holds just the shared
    // lines, under the title "KEYS: KEYS".
    return {"KEYS", {}};
}

}  // namespace

// The keys page must stay first, as the header promises; the eight pages of rules follow, nine in
// all.
std::vector<HelpPage> helpPages(ScreenInView screen, const KeyNamer& keyOf) {
    ScreenKeys keys = screenKeys(screen, keyOf);
    // Only the lines are moved out; keys.name stays whole and is still needed for the title below.
    std::vector<std::string> lines = std::move(keys.lines);
    // A blank line, then four keys listed for every screen. The credits, with two lines of their
    // own, come to seven.
    lines.emplace_back("");
    lines.push_back(keyOf(KeyRole::Help) + "\tthis help; <> its pages");
    lines.push_back(keyOf(KeyRole::Options) + "\toptions: sound, look, keys");
    lines.push_back(keyOf(KeyRole::Screenshot) + "\ta screenshot");
    lines.push_back(keyOf(KeyRole::Fullscreen) + "\tfullscreen");
    std::vector<HelpPage> pages{{"KEYS: " + keys.name, std::move(lines)}};
    // The vector that rules returns lives until the loop ends, so its pages can be moved out one
    // by one instead of copied.
    for (HelpPage& page : rules(keyOf)) pages.push_back(std::move(page));
    return pages;
}

}  // namespace glacius::app
