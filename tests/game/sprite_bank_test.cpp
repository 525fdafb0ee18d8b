#include "shell/sprite_bank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "shell/picture_file.h"
#include "shell/sprite_table.h"
#include "test_support.h"

namespace glacius {
namespace {

using platform::Display;
using platform::DrawAction;
using platform::Sprite;
using S = SpriteName;

// --- The table ----------------------------------------------------------------

struct Size {
    SpriteName name;
    int width, height;
};

// The sizes the game's sprite list gives next to each rectangle, in cut order.
// clang-format off
const Size kDocumentedSizes[] = {
    {S::tileCyan, 19, 19}, {S::tileWhite, 19, 19}, {S::tileBlack, 19, 19},
    {S::reelDigit0, 19, 19}, {S::reelDigit1, 19, 19}, {S::reelDigit2, 19, 19}, {S::reelDigit3, 19, 19},
    {S::reelDigit4, 19, 19}, {S::reelDigit5, 19, 19}, {S::reelDigit6, 19, 19}, {S::reelDigit7, 19, 19},
    {S::reelDigit8, 19, 19}, {S::reelDigit9, 19, 19},
    {S::sevensFrame1, 20, 20}, {S::sevensFrame2, 20, 20}, {S::sevensFrame3, 20, 20}, {S::sevensFrame4, 20, 20},
    {S::sevensFrame5, 20, 20}, {S::sevensFrame6, 20, 20}, {S::sevensFrame7, 20, 20},
    {S::holdCursor, 27, 27},
    {S::jackpotFrame1, 24, 39}, {S::jackpotFrame2, 24, 39}, {S::jackpotFrame3, 24, 39}, {S::jackpotFrame4, 24, 39},
    {S::jackpotFrame5, 24, 39}, {S::jackpotFrame6, 24, 39}, {S::jackpotFrame7, 24, 39}, {S::jackpotFrame8, 24, 39},
    {S::jackpotFrame9, 24, 39}, {S::jackpotFrame10, 24, 39}, {S::jackpotFrame11, 24, 39},
    {S::jackpotFrame12, 24, 39}, {S::jackpotFrame13, 24, 39}, {S::jackpotFrame14, 24, 39},
    {S::panelA, 29, 16}, {S::panelB, 29, 16},
    {S::sixesStripOn, 86, 9}, {S::sixesStripOff, 86, 9},
    {S::barFullBannerA, 59, 9}, {S::barFullBannerB, 59, 9},
    {S::coin, 7, 7}, {S::leverKnob, 10, 23},
    {S::statusPanelStart, 47, 18}, {S::statusPanelLever, 47, 18}, {S::statusPanelSpin, 47, 18},
    {S::statusPanelIdle, 59, 18},
    {S::lowCoinsPanelA, 76, 17}, {S::lowCoinsPanelB, 76, 17},
    {S::soundIconOff, 26, 21}, {S::soundIconOn, 26, 21}, {S::soundIconOffTitle, 17, 4}, {S::soundIconOnTitle, 17, 4},
    {S::scoreDigit0, 8, 8}, {S::scoreDigit1, 8, 8}, {S::scoreDigit2, 8, 8}, {S::scoreDigit3, 8, 8},
    {S::scoreDigit4, 8, 8}, {S::scoreDigit5, 8, 8}, {S::scoreDigit6, 8, 8}, {S::scoreDigit7, 8, 8},
    {S::scoreDigit8, 8, 8}, {S::scoreDigit9, 8, 8},
    {S::gameOverPanel, 169, 34}, {S::hiScorePanel, 194, 36}, {S::quitDialog, 55, 27},
    {S::introFigure, 19, 39}, {S::introBlinkA, 5, 5}, {S::introBlinkB, 5, 5}, {S::introBlinkC, 5, 5},
    {S::storyFrameA, 15, 14}, {S::storyFrameB, 15, 14}, {S::storyFrameC, 15, 14}, {S::storyBanner, 93, 17},
    {S::whalePicture, 320, 166},
    {S::whaleFrame1, 22, 26}, {S::whaleFrame2, 22, 26}, {S::whaleFrame3, 22, 26}, {S::whaleFrame4, 22, 26},
    {S::whaleFrame5, 22, 26}, {S::whaleBanner, 178, 28},
    {S::surprisePicture, 320, 148}, {S::surpriseBanner, 165, 27},
    {S::introLogo, 95, 56},
    {S::bonusBarBlock, 20, 6}, {S::bonusBarBackground, 31, 11},
};
// clang-format on

TEST(SpriteTable, RectanglesHaveTheDocumentedSizesAndLieOnTheScreen) {
    ASSERT_EQ(std::size(kDocumentedSizes), kSpriteTable.size());
    for (std::size_t i = 0; i < kSpriteTable.size(); ++i) {
        const SpriteRectangle& r = kSpriteTable[i];
        SCOPED_TRACE(std::string(r.text));
        // spriteRectangle() looks a name up by its number.
        EXPECT_EQ(static_cast<std::size_t>(r.name), i);
        EXPECT_EQ(r.name, kDocumentedSizes[i].name);
        EXPECT_EQ(r.x2 - r.x1 + 1, kDocumentedSizes[i].width);
        EXPECT_EQ(r.y2 - r.y1 + 1, kDocumentedSizes[i].height);
        EXPECT_TRUE(r.x1 >= 0 && r.x1 <= r.x2 && r.x2 < Display::kWidth);
        EXPECT_TRUE(r.y1 >= 0 && r.y1 <= r.y2 && r.y2 < Display::kHeight);
    }
}

TEST(SpriteTable, SheetsComeInCutOrder) {
    // Tiles first, then each sheet's sprites together, in the order the
    // start-up loads the sheets; the play picture's two last.
    std::vector<std::pair<SpriteSheet, int>> runs;
    for (const SpriteRectangle& r : kSpriteTable) {
        if (runs.empty() || runs.back().first != r.sheet) runs.emplace_back(r.sheet, 0);
        ++runs.back().second;
    }
    const std::vector<std::pair<SpriteSheet, int>> expected{{SpriteSheet::Tiles, 3},   {SpriteSheet::Move, 71},
                                                            {SpriteSheet::Whale, 7},   {SpriteSheet::Surprise, 2},
                                                            {SpriteSheet::Credits, 1}, {SpriteSheet::Play, 2}};
    EXPECT_EQ(runs, expected);
}

// --- Building the bank ----------------------------------------------------------

// A colour for every pixel of every test sheet, different enough between
// neighbouring pixels and between sheets that a sprite cut from the wrong
// place or the wrong sheet cannot match.
int sheetColour(int sheet, int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U ^
                      static_cast<std::uint32_t>(sheet + 1) * 83492791U;
    h ^= h >> 13;
    h *= 0x5bd1e995U;
    h ^= h >> 15;
    return static_cast<int>(h & 3U);
}

void writePicture(const std::filesystem::path& path, int sheet) {
    Display canvas;
    canvas.setGraphicsMode(false);
    for (int y = 0; y < Display::kHeight; ++y)
        for (int x = 0; x < Display::kWidth; ++x) canvas.setPixel(x, y, sheetColour(sheet, x, y));
    std::vector<std::uint8_t> file{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    file.insert(file.end(), canvas.videoMemory().begin(), canvas.videoMemory().end());
    file.push_back(0x1A);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

bool cutFromSheet(const Sprite& sprite, const SpriteRectangle& r, int sheet) {
    if (sprite.width != r.width() || sprite.height != r.height()) return false;
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
            if (sprite.at(x, y) != sheetColour(sheet, r.x1 + x, r.y1 + y)) return false;
    return true;
}

bool allOneColour(const Sprite& sprite, int colour) {
    return std::all_of(sprite.pixels.begin(), sprite.pixels.end(), [&](auto p) { return p == colour; });
}

// Watches the display switch at the start of every operation.
class SwitchWatch final : public platform::InputSource {
public:
    void deliverInput(platform::Keyboard&, platform::Nanos) override {
        if (display->enabled()) ++operationsWithDisplayOn;
    }
    const Display* display = nullptr;
    int operationsWithDisplayOn = 0;
};

// A machine over a directory of test sheets, in the state the start-up
// leaves before building the bank: graphics mode, cleared, display off.
struct BankRig {
    BankRig() {
        watch.display = &machine.screen().display();
        for (const auto& [name, sheet] : kSheets) writePicture(directory.path() / name, sheet);
        machine.screen().setGraphicsMode();
        machine.screen().clear();
        machine.screen().writeModeControl(0);
        watch.operationsWithDisplayOn = 0;
    }

    static constexpr std::pair<const char*, int> kSheets[] = {
        {"pingmove.pix", 0}, {"pingwale.pix", 1}, {"pingsurp.pix", 2}, {"pingfrom.pix", 3}, {"pingplay.pix", 4}};
    static int sheetNumber(SpriteSheet sheet) {
        for (const auto& [name, number] : kSheets)
            if (sheetFile(sheet) == name) return number;
        return -1;
    }

    testing::TemporaryDirectory directory;
    platform::VirtualClock clock;
    SwitchWatch watch;
    platform::DirectoryFiles files{directory.path()};
    platform::Machine machine{clock, watch, files};
    SpriteBank bank{machine};
};

TEST(SpriteBank, BuildCutsEverySpriteFromItsSheetWithTheDisplayOff) {
    BankRig rig;
    const platform::Nanos start = rig.clock.now();
    rig.bank.build();
    // Under half a second, so the intro comes up as soon as it always did.
    EXPECT_LT(rig.clock.now() - start, platform::milliseconds(500));

    // The tiles come from the cleared screen, before any sheet is loaded.
    const std::pair<SpriteName, int> tiles[] = {{S::tileCyan, 1}, {S::tileWhite, 3}, {S::tileBlack, 0}};
    for (const auto& [name, colour] : tiles) {
        SCOPED_TRACE(std::string(spriteRectangle(name).text));
        EXPECT_EQ(rig.bank.sprite(name).width, 19);
        EXPECT_EQ(rig.bank.sprite(name).height, 19);
        EXPECT_TRUE(allOneColour(rig.bank.sprite(name), colour));
    }
    for (const SpriteRectangle& r : kSpriteTable) {
        SCOPED_TRACE(std::string(r.text));
        if (r.sheet == SpriteSheet::Tiles) continue;
        if (r.sheet == SpriteSheet::Play) {
            // Cut only when the play screen is entered.
            EXPECT_EQ(rig.bank.sprite(r.name).width, 0);
            continue;
        }
        EXPECT_TRUE(cutFromSheet(rig.bank.sprite(r.name), r, BankRig::sheetNumber(r.sheet)));
    }

    // None of the sheets was ever seen; the credits picture stays in video
    // memory for the intro to clear.
    EXPECT_EQ(rig.watch.operationsWithDisplayOn, 0);
    EXPECT_FALSE(rig.machine.screen().display().enabled());
    const Display& display = rig.machine.screen().display();
    bool creditsShown = true;
    for (int y = 0; y < Display::kHeight; ++y)
        for (int x = 0; x < Display::kWidth; ++x)
            creditsShown = creditsShown && display.pixel(x, y) == sheetColour(3, x, y);
    EXPECT_TRUE(creditsShown);
}

TEST(SpriteBank, BuildStopsAtASheetThatCannotBeLoaded) {
    const struct {
        const char* file;
        bool missing;  // else: present with a wrong first byte
        int error;
    } cases[] = {
        {"pingmove.pix", true, 53}, {"pingwale.pix", true, 53},  {"pingsurp.pix", true, 53},
        {"pingfrom.pix", true, 53}, {"pingsurp.pix", false, 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.missing ? " missing" : " bad"));
        BankRig rig;
        const std::filesystem::path path = rig.directory.path() / c.file;
        std::filesystem::remove(path);
        if (!c.missing) std::ofstream(path, std::ios::binary) << "GIF89a";
        try {
            rig.bank.build();
            ADD_FAILURE() << "no error";
        } catch (const platform::Failure& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

TEST(SpriteBank, PlayScreenSpritesAreCutFromTheScreenOnlyWhenAsked) {
    BankRig rig;
    rig.bank.build();
    const SpriteRectangle& block = spriteRectangle(S::bonusBarBlock);
    const SpriteRectangle& background = spriteRectangle(S::bonusBarBackground);

    // An entry from the title: the play picture is shown, then cut.
    showPicture(rig.machine, "pingplay.pix");
    rig.bank.cutPlayScreenSprites();
    EXPECT_TRUE(cutFromSheet(rig.bank.sprite(S::bonusBarBlock), block, 4));
    EXPECT_TRUE(cutFromSheet(rig.bank.sprite(S::bonusBarBackground), background, 4));

    // A story ends and reloads the play picture (here a different one, to
    // tell them apart): the bar's sprites stay those of the entry.
    writePicture(rig.directory.path() / "pingplay.pix", 5);
    showPicture(rig.machine, "pingplay.pix");
    EXPECT_TRUE(cutFromSheet(rig.bank.sprite(S::bonusBarBlock), block, 4));

    // The next entry from the title cuts them again.
    rig.bank.cutPlayScreenSprites();
    EXPECT_TRUE(cutFromSheet(rig.bank.sprite(S::bonusBarBlock), block, 5));
    EXPECT_TRUE(cutFromSheet(rig.bank.sprite(S::bonusBarBackground), background, 5));
}

TEST(SpriteBank, DrawsBySpriteNameAsACopyOrWithXor) {
    BankRig rig;
    rig.bank.build();
    showPicture(rig.machine, "pingplay.pix");
    const Display& display = rig.machine.screen().display();

    rig.bank.draw(S::reelDigit3, 51, 147);
    EXPECT_EQ(display.cut(51, 147, 69, 165).pixels, rig.bank.sprite(S::reelDigit3).pixels);

    const Sprite before = display.cut(72, 33, 78, 39);
    rig.bank.draw(S::coin, 72, 33, DrawAction::Xor);
    const Sprite flashed = display.cut(72, 33, 78, 39);
    for (std::size_t i = 0; i < before.pixels.size(); ++i)
        EXPECT_EQ(flashed.pixels[i], before.pixels[i] ^ rig.bank.sprite(S::coin).pixels[i]);
    rig.bank.draw(S::coin, 72, 33, DrawAction::Xor);
    EXPECT_EQ(display.cut(72, 33, 78, 39).pixels, before.pixels);

    // A sprite that would not lie wholly on the screen is an illegal function call.
    try {
        rig.bank.draw(S::holdCursor, 300, 180);
        ADD_FAILURE() << "no error";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.number(), platform::errors::kIllegalFunctionCall);
    }
}

}  // namespace
}  // namespace glacius
