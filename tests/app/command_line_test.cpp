/*
 * Hands argument lists to parseCommandLine and checks either the Options that come back or the
 * CommandLineError thrown. Accepted lists are compared field by field; refused ones by the
 * exception, and by its message where the wording is fixed. The last test covers options that
 * depend on one another or exclude one another, with --replay at the centre, so a new option needs
 * a decision there too.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace glacius::app {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    const Options o = parseCommandLine({"--headless", "--clock", "12:34:56", "--keys=game.keys", "--until", "90.5",
                                        "--screenshot", "0.5:s.png", "--screenshot=2:later.png"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.clock, (platform::TimeOfDay{12, 34, 56}));
    EXPECT_EQ(o.keys, std::filesystem::path("game.keys"));
    // Times are kept in nanoseconds: 90.5 seconds is 90.5 × 1,000,000,000 = 90,500,000,000, and
    // the screenshot's 0.5 becomes 500,000,000 the same way.
    EXPECT_EQ(o.until, 90'500'000'000);
    ASSERT_EQ(o.screenshots.size(), 2U);
    EXPECT_EQ(o.screenshots[0].at, 500'000'000);
    EXPECT_EQ(o.screenshots[0].file, "s.png");
    EXPECT_EQ(o.screenshots[1].file, "later.png");
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    EXPECT_TRUE(parseCommandLine({"--version"}).version);
    EXPECT_FALSE(parseCommandLine({}).headless);
}

TEST(CommandLine, RejectsWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {"--window"},           {"--clock"},         {"--clock", "24:00:00"}, {"--clock", "12:60:00"},
        {"--clock", "1234"},    {"--until", "soon"}, {"--until", "-1"},       {"--screenshot", "s.png"},
        {"--screenshot", "1:"}, {"--headless=yes"},  {"--keys", ""},          {"headless"},
    };
    for (const auto& arguments : bad) EXPECT_THROW(parseCommandLine(arguments), CommandLineError) << arguments[0];
    // Neither an empty argument nor one of dashes names an option, and the
    // short name takes no "=VALUE".
    for (const char* argument : {"", "-", "--", "-h=1"}) {
        try {
            parseCommandLine({argument});
            ADD_FAILURE() << "accepted " << argument;
        } catch (const CommandLineError& e) {
            // rfind from position 0 can match only at the very start, so the message has to begin
            // with the phrase, not merely contain it.
            EXPECT_EQ(std::string(e.what()).rfind("unknown option", 0), 0U) << e.what();
        }
    }

    // The message quotes a short excerpt of the value, escaped.
    try {
        // The value is an escape character, "]0;" and 1,048,576 nines. The message keeps its first
        // 32 characters, those 4 and 28 nines, and spells the escape character as \x1b so that a
        // terminal does not act on it.
        parseCommandLine({"--clock", "\x1b]0;" + std::string(1 << 20, '9')});
        ADD_FAILURE() << "accepted";
    } catch (const CommandLineError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "--clock wants a time of day HH:MM:SS, not \"\\x1b]0;" + std::string(28, '9') + "...\"");
    }
}

TEST(CommandLine, RecordAndReplayTakeWhatFitsThem) {
    const Options recording = parseCommandLine({"--record", "game.rec", "--keys", "k", "--clock", "1:2:3"});
    EXPECT_EQ(recording.record, std::filesystem::path("game.rec"));
    const Options replay = parseCommandLine({"--replay=game.rec", "--keep-files", "out", "--until", "9"});
    EXPECT_EQ(replay.replay, std::filesystem::path("game.rec"));
    EXPECT_EQ(replay.keepFiles, std::filesystem::path("out"));
    // A replay opens no window unless asked to, which is why --scale is accepted with --window and
    // refused without it below.
    EXPECT_FALSE(replay.window);
    EXPECT_TRUE(parseCommandLine({"--replay", "r", "--window", "--scale", "2"}).window);
    EXPECT_NO_THROW(parseCommandLine({"--replay", "r", "--headless", "--audio-out", "a.wav"}));

    const std::vector<std::vector<std::string>> bad = {
        {"--replay", "r", "--keys", "k"},
        {"--replay", "r", "--clock", "1:2:3"},
        {"--replay", "r", "--record", "r2"},
        {"--replay", "r", "--scale", "2"},
        {"--replay", "r", "--window", "--headless"},
        {"--keep-files", "d"},
        {"--record", ""},
        {"--replay"},
        {"--window=1", "--replay", "r"},
    };
    for (const auto& arguments : bad) {
        std::string line;
        for (const std::string& a : arguments) line += a + " ";
        EXPECT_THROW(parseCommandLine(arguments), CommandLineError) << line;
    }
}

}  // namespace
}  // namespace glacius::app
