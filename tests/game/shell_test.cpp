#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "hiscore/high_score_file.h"
#include "shell/game.h"
#include "shell/sound_switch.h"
#include "test_support.h"

namespace glacius {
namespace {

using formats::parseScript;
using host::RunEnded;
using host::RunPlan;
using platform::DisplayMode;
using platform::Nanos;

RunPlan runFor(std::string keys, Nanos until) {
    RunPlan options;
    options.startTime = {12, 34, 56};
    options.keys = parseScript(keys, "t").keys;
    options.until = until;
    return options;
}

// Runs the program until it ends or the rig's end time; the exit status, or
// -1 when the run was stopped.
int runProgram(Game& game, Place from = Place::StartUp) {
    try {
        return run(game, from);
    } catch (const RunEnded&) {
        return -1;
    }
}

TEST(StartUp, TheFirstRunMakesTheHighScoreFileAndShowsItsEntryOnTheTitle) {
    testing::HeadlessRig rig(runFor("0.5 Space\n", platform::seconds(12)));
    rig.installPictures();
    Game& game = rig.game;
    EXPECT_EQ(runProgram(game), -1);
    EXPECT_EQ(rig.files.readText(kHighScoreFile), "0,\"GLACIUS\"\r\n");
    const platform::Display& display = rig.machine.screen().display();
    EXPECT_EQ(display.mode(), DisplayMode::Graphics);
    EXPECT_TRUE(display.enabled());
    EXPECT_EQ(&display.graphicsPalette(), &platform::kGamePalette);
    EXPECT_EQ(testing::rowText(display, 25).substr(23, 7), "GLACIUS");
    EXPECT_EQ(game.state.soundOn, 1);
    EXPECT_EQ(game.state.hiNames[0], "GLACIUS");
    EXPECT_TRUE(rig.machine.keyboard().trapOn(platform::TrapKey::F10));
    EXPECT_TRUE(game.errorTrapBusy);  // the recovery used the trap
}

TEST(StartUp, TheBestEntryOfTheFileStandsOnTheTitle) {
    testing::HeadlessRig rig(runFor("0.5 Space\n", platform::seconds(12)));
    rig.installPictures();
    rig.files.writeText(kHighScoreFile, "1519\r\n\"ABC\"\r\n");
    Game& game = rig.game;
    EXPECT_EQ(runProgram(game), -1);
    EXPECT_EQ(testing::rowText(rig.machine.screen().display(), 25).substr(23, 4), "ABC ");
    EXPECT_EQ(game.state.hiScores[0], 1519.0F);
    EXPECT_FALSE(game.errorTrapBusy);
}

struct ErrorCase {
    const char* what;
    std::vector<std::string> removedPictures;
    std::optional<std::string> highScoreFile;
    int exitStatus;
    const char* keys = "";  // before the key that ends the error screen at 20 s
};

TEST(ErrorTrap, OneRecoveryThenTheInternalErrorScreenOrTheReport) {
    const ErrorCase cases[] = {
        {"a missing sheet", {"pingmove.pix"}, "0,\"GLACIUS\"\r\n", kExitInternalError},
        {"a missing title", {"pingtitl.pix"}, "0,\"GLACIUS\"\r\n", kExitInternalError},
        {"a high-score file that ends early", {}, "1519\r\n", kExitInternalError},
        {"a missing title after the recovery", {"pingtitl.pix"}, std::nullopt, kExitTrapSpent},
        // The same error number outside the high-score load is no recovery.
        {"a missing play picture", {"pingplay.pix"}, "0,\"GLACIUS\"\r\n", kExitInternalError, "10 Enter\n"},
    };
    for (const ErrorCase& c : cases) {
        // A key that has no character of its own, and whose trap is off, ends the screen.
        testing::HeadlessRig rig(runFor(std::string(c.keys) + "20 Up\n", platform::seconds(30)));
        rig.installPictures();
        for (const std::string& name : c.removedPictures) std::filesystem::remove(rig.directory.path() / name);
        if (c.highScoreFile) rig.files.writeText(kHighScoreFile, *c.highScoreFile);
        Game& game = rig.game;
        EXPECT_EQ(runProgram(game), c.exitStatus) << c.what;
        // The internal-error screen waits for the key; the report does not.
        if (c.exitStatus == kExitInternalError) {
            EXPECT_GE(rig.machine.now(), platform::seconds(20)) << c.what;
        } else {
            EXPECT_LT(rig.machine.now(), platform::seconds(20)) << c.what;
        }
    }
}

TEST(ErrorTrap, TheInternalErrorScreen) {
    testing::HeadlessRig rig(runFor("20 Up\n", platform::seconds(5)));
    Game& game = rig.game;  // no pictures at all
    EXPECT_EQ(runProgram(game), -1);
    const platform::Display& d = rig.machine.screen().display();
    ASSERT_EQ(d.mode(), DisplayMode::Text80);
    const auto text = [&](int row, int column, std::size_t n) {
        return testing::rowText(d, row).substr(column - 1, n);
    };
    EXPECT_EQ(text(2, 32, 17), "W A R N I N G  ! ");
    EXPECT_EQ(d.cellAttribute(2, 32), 0x8C);  // light red, blinking, on black
    EXPECT_EQ(text(5, 32, 16), "INTERNAL ERROR !");
    EXPECT_EQ(d.cellAttribute(5, 32), 0x0F);
    const char* contacts[] = {"Please report to;", "", "ERK-Software"};
    for (int row = 8; row <= 10; ++row) {
        const std::string expected = contacts[row - 8];
        EXPECT_EQ(text(row, 32, expected.size() + 1), expected + " ") << row;
        EXPECT_EQ(text(row, 1, 31), std::string(31, ' ')) << row;
    }
    for (int row = 11; row <= 13; ++row) EXPECT_NE(text(row, 32, 1), " ") << row;
    EXPECT_EQ(text(14, 32, 10), std::string(10, ' '));
    EXPECT_EQ(text(20, 26, 30), "Press any key to return to DOS");
    EXPECT_FALSE(d.cursorVisible());
    EXPECT_EQ(game.exitStatus, kExitInternalError);
}

TEST(SoundSwitch, WhatF10DoesOnEachScreen) {
    struct Case {
        int screenId;
        int soundBefore;
        std::optional<double> click;  // Hz
        std::optional<SpriteName> icon;
        int x, y;
        int tuneStepAfter;
    };
    const double low = 93.5, high = 93.5 * 16;  // F# in octave 0 and in octave 4
    const Case cases[] = {
        {0, 1, low, SpriteName::soundIconOff, 294, 177, 37},
        {0, 0, high, SpriteName::soundIconOn, 294, 177, 37},
        {1, 0, std::nullopt, SpriteName::soundIconOnTitle, 245, 11, 0},
        {1, 1, std::nullopt, SpriteName::soundIconOffTitle, 245, 11, 37},
        {2, 0, high, std::nullopt, 0, 0, 37},
        {2, 1, low, std::nullopt, 0, 0, 37},
    };
    for (const Case& c : cases) {
        testing::HeadlessRig rig;
        rig.installPictures();
        Game& game = rig.game;
        rig.machine.screen().setGraphicsMode();
        game.sprites.build();
        rig.machine.screen().clear();
        platform::SpeakerRecord record;
        rig.machine.speaker().addSink(record);
        game.state.screenId = c.screenId;
        game.state.soundOn = c.soundBefore;
        game.state.tuneStep = 37;

        soundSwitchTrap(game);
        EXPECT_EQ(game.state.soundOn, 1 - c.soundBefore);
        EXPECT_EQ(game.state.tuneStep, c.tuneStepAfter) << c.screenId;
        if (c.click) {
            ASSERT_EQ(record.entries.size(), 1U) << c.screenId;
            EXPECT_NEAR(record.entries[0].frequency, *c.click, 0.01);
        } else {
            EXPECT_TRUE(record.entries.empty()) << c.screenId;
        }
        const platform::Display& d = rig.machine.screen().display();
        int lit = 0;
        for (int y = 0; y < platform::Display::kHeight; ++y)
            for (int x = 0; x < platform::Display::kWidth; ++x) lit += d.pixel(x, y) != 0;
        if (c.icon) {
            const platform::Sprite& icon = game.sprites.sprite(*c.icon);
            for (int y = 0; y < icon.height; ++y)
                for (int x = 0; x < icon.width; ++x) ASSERT_EQ(d.pixel(c.x + x, c.y + y), icon.at(x, y));
        } else {
            EXPECT_EQ(lit, 0) << "a story screen gets no icon";
        }
        rig.machine.speaker().removeSink(record);
    }
}

TEST(TitleReset, PreparesANewGameAndLeavesTheTitleTuneWhereItWas) {
    testing::HeadlessRig rig;
    rig.installPictures();
    Game& game = rig.game;
    rig.machine.screen().setGraphicsMode();
    game.sprites.build();
    GameState& s = game.state;
    s.startSpinDone = 1;
    s.hold1 = s.hold2 = s.hold3 = 1;
    s.holdsUsed = 2;
    s.leverY = 49;
    s.leverMode = 0;
    s.storyCount = 3;
    s.score = 12345.0F;
    s.bonusBarX = 200;
    s.coinRowEnd = 72;
    s.digitRowY = 1;
    s.tuneStep = 77;
    s.soundOn = 0;
    s.hiNames[0] = "XYZ";
    EXPECT_EQ(titleReset(game), Place::TitleLoop);
    EXPECT_EQ(s.startSpinDone + s.hold1 + s.hold2 + s.hold3 + s.holdsUsed + s.storyCount, 0);
    EXPECT_EQ(s.leverY, 56);
    EXPECT_EQ(s.leverMode, 1);
    EXPECT_EQ(s.score, 0.0F);
    EXPECT_EQ(s.bonusBarX, 2);
    EXPECT_EQ(s.coinRowEnd, 322);
    EXPECT_EQ(s.digitRowY, 192);
    EXPECT_EQ(s.tuneStep, 77);
    EXPECT_EQ(s.soundOn, 0);
    EXPECT_EQ(testing::rowText(rig.machine.screen().display(), 25).substr(23, 3), "XYZ");
    EXPECT_TRUE(rig.machine.keyboard().trapOn(platform::TrapKey::F10));
}

// The screen waits for a key while one can still come; with the key script
// played out it ends at once, with or without an end time.
TEST(ErrorTrap, TheInternalErrorScreenEndsWhenNoKeyCanCome) {
    const std::tuple<const char*, std::optional<Nanos>, Nanos, Nanos> cases[] = {
        {"", std::nullopt, 0, platform::seconds(1)},
        {"", platform::seconds(30), 0, platform::seconds(1)},
        {"3 Up\n", platform::seconds(30), platform::seconds(3), platform::seconds(4)},
        {"3 Up\n", std::nullopt, platform::seconds(3), platform::seconds(4)},
    };
    for (const auto& [keys, until, earliest, latest] : cases) {
        RunPlan options;
        options.keys = parseScript(keys, "t").keys;
        options.until = until;
        testing::HeadlessRig rig(std::move(options));
        Game& game = rig.game;  // no pictures: the internal-error screen
        EXPECT_EQ(runProgram(game), kExitInternalError) << keys;
        EXPECT_GE(rig.machine.now(), earliest) << keys;
        EXPECT_LT(rig.machine.now(), latest) << keys;
    }
}

}  // namespace
}  // namespace glacius

namespace glacius {
namespace {

// A new best score that cannot be saved, on a full disk or into a
// write-protected glacius.hgh (refused as writing it would be): the
// internal-error screen until its key, the new entry only in the table in
// memory, and the file as it was.
TEST(ErrorTrap, ASaveThatFailsKeepsTheOldRecordAndShowsTheInternalErrorScreen) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        fs::perms mode;  // of glacius.hgh
        bool diskFull;
    };
    const Case cases[] = {
        {"a full disk", fs::perms::owner_read | fs::perms::owner_write, true},
        {"a write-protected file", fs::perms::owner_read | fs::perms::group_read, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Game over throws away the keys that wait before every read, so its
        // Space is tapped until it is taken; the name entry ignores the rest.
        std::string keys;
        for (int i = 0; i < 10; ++i) keys += "30." + std::to_string(i) + " Space\n";
        testing::HeadlessRig rig(runFor(keys + "31 x\n31.5 y\n32 z\n40 Up\n", platform::seconds(60)));
        rig.installPictures();
        rig.files.writeText(kHighScoreFile, "1519\r\n\"ABC\"\r\n");
        const fs::path file = rig.directory.path() / kHighScoreFile;
        fs::permissions(file, c.mode);
        // As a player, whom the protection holds back (root it would not):
        // in a child process then, so what the run found comes back as its
        // status, 100 and up for what went wrong before or after it.
        const int status = testing::asUserNotRoot(rig.directory.path(), [&] {
            Game& game = rig.game;
            if (startUp(game) != Place::TitleReset) return 100;
            titleReset(game);
            if (rig.machine.now() >= platform::seconds(30)) return 101;  // the keys would be gone
            game.state.soundOn = 0;
            game.state.score = 2000.0F;
            std::optional<testing::FileSizeLimit> full;
            if (c.diskFull) full.emplace(4);
            const int exit = runProgram(game, Place::GameOver);
            if (game.state.hiNames[0] != "XYZ") return 102;             // the table in memory took the new entry
            if (rig.machine.now() < platform::seconds(40)) return 103;  // the screen waited for its key
            return exit < 0 ? 104 : exit;  // 104: no error screen, the run went on to its end time
        });
        EXPECT_EQ(status, kExitInternalError);
        EXPECT_EQ(rig.files.readText(kHighScoreFile), "1519\r\n\"ABC\"\r\n");
        EXPECT_EQ(fs::status(file).permissions(), c.mode);
    }
}

}  // namespace
}  // namespace glacius

namespace glacius {
namespace {

// What is not a regular file is never read (a FIFO would hang the start-up,
// a device would never end): the internal-error screen, at once.
TEST(ErrorTrap, AHighScoreFileThatIsNoRegularFileShowsTheInternalErrorScreen) {
    ::alarm(20);
    for (const char* kind : {"fifo", "device", "folder"}) {
        testing::HeadlessRig rig(runFor("20 Up\n", platform::seconds(30)));
        rig.installPictures();
        const std::filesystem::path file = rig.directory.path() / kHighScoreFile;
        if (kind == std::string("fifo")) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        }
        if (kind == std::string("device")) std::filesystem::create_symlink("/dev/zero", file);
        if (kind == std::string("folder")) std::filesystem::create_directory(file);
        Game& game = rig.game;
        EXPECT_EQ(runProgram(game), kExitInternalError) << kind;
        EXPECT_EQ(rig.machine.screen().display().mode(), DisplayMode::Text80) << kind;
    }
    ::alarm(0);
}

}  // namespace
}  // namespace glacius
