// The help and options overlay: what it shows (its text rows, the game's
// font in the game's four colours, a picture kept by its hash), how its keys
// act on the options, and the screen-in-view word the game leaves for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/help_text.h"
#include "host/shared/overlay.h"
#include "platform/font.h"
#include "shell/game.h"
#include "test_support.h"

namespace glacius {
namespace {

using host::KeyBindings;
using host::KeyRole;
using host::Overlay;
using host::OverlayKey;
using Move = OverlayKey::Move;
using glacius::ScreenInView;

using Keys = std::array<std::string, host::kKeyRoles>;

// The window's default keys, and a rule for keys that type a character as
// the window's: a name of one character, and Space.
const host::KeyNaming& windowNaming() {
    static const host::KeyNaming naming{
        {"Space", "Return", "Escape", "Up", "Down", "Left", "Right", "F10", "F12", "Alt+Return", "F1", "F2"},
        [](std::string_view name) { return std::string(name); },
        [](std::string_view name, bool) {
            return name.size() == 1 || name == "Space" ? std::string("it types a character") : std::string();
        }};
    return naming;
}

KeyBindings windowKeys(const Keys& given = {}) { return KeyBindings(windowNaming(), given); }

Overlay overlayOn(ScreenInView screen, const Keys& given = {}) {
    return Overlay(windowKeys(given), host::PlayerOptions{}, [screen](const KeyBindings& keys) {
        return app::helpPages(screen, [&keys](KeyRole role) { return keys.keyOf(role); });
    });
}

OverlayKey key(Move move, std::string name = {}) { return OverlayKey{move, std::move(name)}; }
OverlayKey named(std::string name) { return OverlayKey{Move::None, std::move(name)}; }

platform::RgbImage gamePicture(int width = 320) {
    platform::RgbImage image{width, 200, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 200, 0x123456)};
    return image;
}

std::uint64_t fnv(const platform::RgbImage& image) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint32_t p : image.pixels)
        for (int b = 0; b < 4; ++b) {
            h ^= (p >> (8 * b)) & 0xFF;
            h *= 1099511628211ULL;
        }
    return h;
}

TEST(Overlay, TheHelpOfTheTitleShowsItsKeysInTheFrame) {
    Overlay overlay = overlayOn(ScreenInView::Title);
    EXPECT_TRUE(overlay.textRows().empty());  // closed: nothing
    overlay.showHelp();
    const std::vector<std::string> rows = overlay.textRows();
    ASSERT_EQ(rows.size(), 25U);
    EXPECT_EQ(rows[0], "                  HELP");
    EXPECT_EQ(rows[1], " KEYS: THE TITLE");
    EXPECT_EQ(rows[3], " Return     start a game");
    EXPECT_EQ(rows[4], " F          the credits");
    EXPECT_EQ(rows[5], " Escape     the quit question");
    EXPECT_EQ(rows[6], " F10        the sound on or off");
    EXPECT_EQ(rows[8], " F1         this help; <> its pages");
    EXPECT_EQ(rows[23], " <> page 1/9  F2 options  Esc close");
}

TEST(Overlay, ItDrawsTheGamesFontInTheGamesFourColoursOverTheWholePicture) {
    Overlay overlay = overlayOn(ScreenInView::Title);
    overlay.showHelp();
    platform::RgbImage picture = gamePicture();
    overlay.draw(picture);
    std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    for (const std::uint32_t c : colours)
        EXPECT_NE(std::find(platform::kGamePalette.begin(), platform::kGamePalette.end(), c),
                  platform::kGamePalette.end())
            << std::hex << c;
    EXPECT_EQ(colours.size(), 4U);  // black, the cyan frame and keys, the red heading, the white text
    // The heading's "K" at row 1, column 1: the font's glyph in light red on black.
    const platform::GlyphRows& k = platform::glyph('K');
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(picture.at(8 + x, 8 + y), (k[y] & (0x80 >> x)) ? 0xFF5555U : 0x000000U) << x << "," << y;
    // The frame: light cyan outside, white inside.
    EXPECT_EQ(picture.at(137, 1), 0x000000U);  // the title breaks the frame there
    EXPECT_EQ(picture.at(100, 1), 0x55FFFFU);
    EXPECT_EQ(picture.at(1, 100), 0x55FFFFU);
    EXPECT_EQ(picture.at(4, 100), 0xFFFFFFU);
    EXPECT_EQ(picture.at(318, 100), 0x55FFFFU);
    EXPECT_EQ(picture.at(100, 198), 0x55FFFFU);
    EXPECT_EQ(picture.at(100, 195), 0xFFFFFFU);
    // The help of the title, as it looks: kept by its hash.
    EXPECT_EQ(fnv(picture), 4031642527717158483ULL);
}

TEST(Overlay, OnTheEightyColumnTextScreenEachPixelIsTwoWide) {
    Overlay overlay = overlayOn(ScreenInView::InternalError);
    overlay.showHelp();
    platform::RgbImage narrow = gamePicture(320);
    platform::RgbImage wide = gamePicture(640);
    overlay.draw(narrow);
    overlay.draw(wide);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(wide.at(2 * x, y), narrow.at(x, y)) << x << "," << y;
            ASSERT_EQ(wide.at(2 * x + 1, y), narrow.at(x, y)) << x << "," << y;
        }
}

TEST(Overlay, TheArrowsPageTheHelpAndItsKeysSwitchAndClose) {
    Overlay overlay = overlayOn(ScreenInView::Hold);
    overlay.showHelp();
    EXPECT_EQ(overlay.helpPageCount(), 9);
    EXPECT_FALSE(overlay.press(key(Move::Left)).redraw);  // no page before the first
    EXPECT_TRUE(overlay.press(key(Move::Right)).redraw);
    EXPECT_EQ(overlay.textRows()[1], " A COIN");
    for (int i = 0; i < 20; ++i) overlay.press(key(Move::PageDown));
    EXPECT_EQ(overlay.helpPage(), 8);
    EXPECT_EQ(overlay.textRows()[1], " GAME OVER AND THE BEST SCORE");
    overlay.press(named("F2"));
    EXPECT_EQ(overlay.view(), Overlay::View::Options);
    overlay.press(named("F1"));
    EXPECT_EQ(overlay.view(), Overlay::View::Help);
    EXPECT_EQ(overlay.helpPage(), 0);  // the help opens on the keys of the screen
    overlay.press(named("F1"));
    EXPECT_FALSE(overlay.open());
    overlay.showOptions();
    overlay.press(key(Move::Esc, "Escape"));
    EXPECT_FALSE(overlay.open());
}

TEST(Overlay, AHelpPageTooLongForTheFrameGoesOnOnTheNext) {
    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) lines.push_back("line " + std::to_string(i));
    lines.push_back(std::string(30, 'a') + " " + std::string(20, 'b'));  // wraps at the blank
    Overlay overlay(windowKeys(), {}, [&](const KeyBindings&) { return std::vector<host::HelpPage>{{"LONG", lines}}; });
    overlay.showHelp();
    EXPECT_EQ(overlay.helpPageCount(), 2);
    EXPECT_EQ(overlay.textRows()[21], " line 18");
    overlay.press(key(Move::Right));
    const std::vector<std::string> rows = overlay.textRows();
    EXPECT_EQ(rows[1], " LONG");
    EXPECT_EQ(rows[3], " line 19");
    EXPECT_EQ(rows[9], " " + std::string(30, 'a'));
    EXPECT_EQ(rows[10], " " + std::string(20, 'b'));
}

TEST(Overlay, TheOptionsChangeByTheirKeys) {
    Overlay overlay = overlayOn(ScreenInView::Title);
    overlay.showOptions();
    // The volume, in steps of 5 within 0..100.
    EXPECT_FALSE(overlay.press(key(Move::Right)).optionsChanged);
    EXPECT_TRUE(overlay.press(key(Move::Left)).optionsChanged);
    EXPECT_EQ(overlay.options().volume, 95);
    for (int i = 0; i < 30; ++i) overlay.press(key(Move::Left));
    EXPECT_EQ(overlay.options().volume, 0);
    EXPECT_EQ(overlay.textRows()[1], "  Volume      < 0 >");
    struct Case {
        int downs;
        Move move;
        std::function<bool(const host::PlayerOptions&)> holds;
    };
    const std::vector<Case> cases{
        {1, Move::Enter, [](const host::PlayerOptions& o) { return o.mute; }},
        {0, Move::Right, [](const host::PlayerOptions& o) { return !o.mute; }},
        {1, Move::Right, [](const host::PlayerOptions& o) { return o.look == host::Look::PixelPerfect; }},
        {0, Move::Right, [](const host::PlayerOptions& o) { return o.look == host::Look::Crt; }},
        {0, Move::Right, [](const host::PlayerOptions& o) { return o.look == host::Look::Sharp; }},
        {0, Move::Left, [](const host::PlayerOptions& o) { return o.look == host::Look::Crt; }},
        {1, Move::Enter, [](const host::PlayerOptions& o) { return o.fullscreen; }},
        {1, Move::Left, [](const host::PlayerOptions& o) { return o.screenshot == host::ScreenshotSize::Raw; }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (int d = 0; d < cases[i].downs; ++d) overlay.press(key(Move::Down));
        EXPECT_TRUE(overlay.press(key(cases[i].move)).optionsChanged) << i;
        EXPECT_TRUE(cases[i].holds(overlay.options())) << i;
    }
}

TEST(Overlay, ARoleIsGivenAKeyThatTypesNoCharacterOnly) {
    Overlay overlay = overlayOn(ScreenInView::Title);
    overlay.showOptions();
    for (int i = 0; i < static_cast<int>(Overlay::Row::FirstKey); ++i) overlay.press(key(Move::Down));  // Space
    struct Case {
        std::string key;
        std::string note;   // empty: given
        std::string space;  // the space role's key afterwards
    };
    const std::vector<Case> cases{
        {"A", "A: no, it types a character.", "Space"},
        // Another role's key: the two roles exchange their keys, and back.
        {"F1", "", "F1"},
        {"Space", "", "Space"},
        {"Keypad 0", "", "Keypad 0"},
        {"Space", "", "Space"},  // its own default again
        {"Insert", "", "Insert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        overlay.press(key(Move::Enter));
        EXPECT_TRUE(overlay.waitingForKey());
        EXPECT_EQ(overlay.textRows()[7], "  Space       press a key");
        overlay.press(named(c.key));
        EXPECT_FALSE(overlay.waitingForKey());
        const std::vector<std::string> rows = overlay.textRows();
        EXPECT_EQ(rows[21], c.note.empty() ? "" : " " + c.note);
        EXPECT_EQ(overlay.bindings().keyOf(KeyRole::Space), c.space);
    }
    EXPECT_EQ(overlay.options().keys[0], "Insert");
    EXPECT_EQ(overlay.bindings().keyOf(KeyRole::Help), "F1");
    // Esc while a key is asked for keeps the one there.
    overlay.press(key(Move::Enter));
    overlay.press(key(Move::Esc, "Escape"));
    EXPECT_TRUE(overlay.open());
    EXPECT_EQ(overlay.bindings().keyOf(KeyRole::Space), "Insert");
    // The help names the key in force.
    overlay.showHelp();
    overlay.showOptions();
    // "Defaults" gives every role its own key back.
    overlay.press(key(Move::PageDown));
    EXPECT_TRUE(overlay.press(key(Move::Enter)).optionsChanged);
    EXPECT_EQ(overlay.bindings().keyOf(KeyRole::Space), "Space");
    EXPECT_EQ(overlay.options().keys, host::PlayerOptions{}.keys);
}

// The window's controller buttons, as its host gives them.
std::vector<host::OverlayButton> padButtons() {
    return {{"a", "A", KeyRole::Space},     {"b", "B", KeyRole::Esc},           {"x", "X", std::nullopt},
            {"back", "Back", KeyRole::Esc}, {"start", "Start", KeyRole::Enter}, {"dpup", "D-pad up", KeyRole::Up}};
}

TEST(Overlay, TheControllersPageGivesItsButtonsRolesAndTheirDefaultsBack) {
    Overlay overlay = overlayOn(ScreenInView::Title);
    // No buttons (the page): no controller's page, and PgDn goes to the
    // options' last row as it always did.
    overlay.showOptions();
    EXPECT_EQ(overlay.textRows()[20], "");
    overlay.press(key(Move::PageDown));
    EXPECT_EQ(overlay.view(), Overlay::View::Options);
    EXPECT_EQ(overlay.selectedRow(), Overlay::kRows - 1);

    host::PlayerOptions given;
    given.buttons = {{"b", "f10"}};  // from glacius.conf
    overlay.setOptions(given);
    overlay.useButtons(padButtons());
    overlay.showOptions();
    EXPECT_EQ(overlay.textRows()[20], " PgDn: the controller's buttons");
    EXPECT_TRUE(overlay.press(key(Move::PageDown)).redraw);
    ASSERT_EQ(overlay.view(), Overlay::View::Controller);
    std::vector<std::string> rows = overlay.textRows();
    EXPECT_EQ(rows[0], "               CONTROLLER");
    EXPECT_EQ(rows[1], " BUTTONS");
    EXPECT_EQ(rows[2], "  A           Space");
    EXPECT_EQ(rows[3], "  B           F10 sound");
    EXPECT_EQ(rows[4], "  X           none");
    EXPECT_EQ(rows[7], "  D-pad up    Up");
    EXPECT_EQ(rows[8], "  Defaults    every button its own");
    EXPECT_EQ(rows[23], " PgUp options  F1 help  Esc close");

    // Each press changes the selected button's role, and keeps only what
    // differs from its default.
    struct Case {
        int downs;  // rows down before the press
        Move move;
        std::string button;
        std::string row;  // the button's row afterwards
        std::map<std::string, std::string> given;
    };
    const std::vector<Case> cases{
        {0, Move::Right, "a", "  A           Enter", {{"a", "enter"}, {"b", "f10"}}},
        {0, Move::Left, "a", "  A           Space", {{"b", "f10"}}},
        {0, Move::Left, "a", "  A           none", {{"a", "none"}, {"b", "f10"}}},
        {0, Move::Left, "a", "  A           Options", {{"a", "options"}, {"b", "f10"}}},
        {0, Move::Right, "a", "  A           none", {{"a", "none"}, {"b", "f10"}}},
        {2, Move::Right, "x", "  X           Space", {{"a", "none"}, {"b", "f10"}, {"x", "space"}}},
        {0, Move::Left, "x", "  X           none", {{"a", "none"}, {"b", "f10"}}},
        {0, Move::Enter, "x", "  X           Space", {{"a", "none"}, {"b", "f10"}, {"x", "space"}}},
        {-1, Move::Right, "b", "  B           Screenshot", {{"a", "none"}, {"b", "screenshot"}, {"x", "space"}}},
    };
    const std::vector<host::OverlayButton> buttons = padButtons();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        for (int d = 0; d < c.downs; ++d) overlay.press(key(Move::Down));
        for (int d = 0; d > c.downs; --d) overlay.press(key(Move::Up));
        const Overlay::Result result = overlay.press(key(c.move));
        EXPECT_TRUE(result.redraw && result.optionsChanged);
        EXPECT_EQ(overlay.options().buttons, c.given);
        const auto at = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.name == c.button; });
        EXPECT_EQ(overlay.textRows()[2 + (at - buttons.begin())], c.row);
    }
    // The defaults row gives every button its own role back.
    overlay.press(key(Move::PageDown));
    EXPECT_TRUE(overlay.press(key(Move::Enter)).optionsChanged);
    EXPECT_TRUE(overlay.options().buttons.empty());
    rows = overlay.textRows();
    EXPECT_EQ(rows[2], "  A           Space");
    EXPECT_EQ(rows[3], "  B           Esc");
    EXPECT_EQ(rows[21], " Every button is its own again.");
    EXPECT_FALSE(overlay.press(key(Move::Enter)).optionsChanged);  // nothing left to give back
    // PgUp goes back to the options, F2 closes either page.
    overlay.press(key(Move::PageUp));
    EXPECT_EQ(overlay.view(), Overlay::View::Options);
    overlay.press(key(Move::PageDown));
    overlay.press(named("F2"));
    EXPECT_FALSE(overlay.open());
}

TEST(Overlay, TheHelpNamesTheKeysInForce) {
    Keys given{};
    given[static_cast<std::size_t>(KeyRole::Space)] = "Insert";
    Overlay overlay = overlayOn(ScreenInView::MachineWaiting, given);
    overlay.showHelp();
    EXPECT_EQ(overlay.textRows()[3], " Insert     put a coin in: 217 points,");
}

// Every screen the game tells of has its own keys page.
TEST(Overlay, EveryScreenInViewHasItsKeysPage) {
    std::set<std::string> titles;
    for (int s = 0; s <= static_cast<int>(ScreenInView::InternalError); ++s) {
        const auto screen = static_cast<ScreenInView>(s);
        const std::vector<host::HelpPage> pages =
            app::helpPages(screen, [](KeyRole role) { return std::string(host::keyRoleName(role)); });
        ASSERT_GE(pages.size(), 2U);
        EXPECT_TRUE(pages[0].title.starts_with("KEYS: ")) << s;
        titles.insert(pages[0].title);
    }
    // The start-up and the intro share theirs.
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(ScreenInView::InternalError));
}

// The game says which screen is in view as it goes from one to the next.
TEST(ScreenInView, TheGameTellsTheScreenInView) {
    struct Case {
        const char* keys;
        double until;
        ScreenInView shown;
    };
    const std::vector<Case> cases{
        {"", 2, ScreenInView::Intro},
        {"1 Space\n", 4, ScreenInView::Title},
        {"1 Space\n3 Esc\n", 5, ScreenInView::QuitQuestion},
        {"1 Space\n3 Esc\n4 n\n", 6, ScreenInView::Title},
        {"1 Space\n3 f\n", 5, ScreenInView::Credits},
        {"1 Space\n3 Enter\n", 12, ScreenInView::MachineWaiting},
        {"1 Space\n3 Enter\n12 Space\n", 20, ScreenInView::Lever},
        {"1 Space\n3 Enter\n12 Space\n20 Space\n", 22, ScreenInView::RiskSpin},
        {"1 Space\n3 Enter\n12 Space\n20 Space\n22 Space\n", 24, ScreenInView::Hold},
        {"1 Space\n3 Enter\n12 Esc\n", 14, ScreenInView::GameOver},
        {"1 Space\n3 Esc\n4 y\n", 6, ScreenInView::Closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        host::RunPlan plan;
        plan.startTime = {12, 0, 0};
        plan.keys = formats::parseScript(c.keys, "t").keys;
        plan.until = platform::milliseconds(static_cast<std::int64_t>(c.until * 1000));
        testing::HeadlessRig rig(std::move(plan));
        rig.installPictures();
        try {
            run(rig.game);
        } catch (const host::RunEnded&) {
        }
        EXPECT_EQ(static_cast<int>(screenInView(rig.machine)), static_cast<int>(c.shown));
    }
}

}  // namespace
}  // namespace glacius
