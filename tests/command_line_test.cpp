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

    // The message quotes a short excerpt of the value, escaped.
    try {
        parseCommandLine({"--clock", "\x1b]0;" + std::string(1 << 20, '9')});
        ADD_FAILURE() << "accepted";
    } catch (const CommandLineError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "--clock wants a time of day HH:MM:SS, not \"\\x1b]0;" + std::string(28, '9') + "...\"");
    }
}

TEST(CommandLine, TimesOfDay) {
    EXPECT_EQ(parseTimeOfDay("07:00:09"), (platform::TimeOfDay{7, 0, 9}));
    EXPECT_EQ(parseTimeOfDay("7:0:9"), (platform::TimeOfDay{7, 0, 9}));
    EXPECT_EQ(parseTimeOfDay("23:59:59"), (platform::TimeOfDay{23, 59, 59}));
    EXPECT_EQ(parseTimeOfDay("12:34:567"), std::nullopt);
    EXPECT_EQ(parseTimeOfDay("12:34"), std::nullopt);
}

}  // namespace
}  // namespace glacius::app
