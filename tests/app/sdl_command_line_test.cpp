// The window's options on the command line.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace glacius::app {
namespace {

// Values are passed both ways the parser takes them, as the next argument (--scale 3) and joined
// with an equals sign (--volume=40).
TEST(WindowCommandLine, ReadsTheWindowOptions) {
    const Options o =
        parseCommandLine({"--fullscreen", "--scale", "3", "--pixel-perfect", "--no-aspect", "--volume=40"});
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.pixelPerfect);
    EXPECT_FALSE(o.aspectCorrection);
    EXPECT_EQ(o.volume, 40);
    EXPECT_FALSE(o.crt);
    // Parsed on its own because --crt is refused together with --pixel-perfect, which the line
    // above uses.
    EXPECT_TRUE(parseCommandLine({"--crt"}).crt);

    const Options defaults = parseCommandLine({});
    EXPECT_FALSE(defaults.fullscreen);
    // 0 can only mean that no scale was given, since --scale 0 is itself refused.
    EXPECT_EQ(defaults.scale, 0);
    EXPECT_FALSE(defaults.pixelPerfect);
    EXPECT_TRUE(defaults.aspectCorrection);
    // No volume given stays distinct from --volume 0, which is a real setting.
    EXPECT_EQ(defaults.volume, std::nullopt);
    EXPECT_EQ(parseCommandLine({"--volume", "0"}).volume, 0);
    EXPECT_EQ(parseCommandLine({"--scale", "16"}).scale, 16);
}

TEST(WindowCommandLine, RejectsWhatTheWindowCannotUse) {
    // Each row is a whole command line that must fail by itself, so a row should hold just one
    // mistake or one clash of options.
    const std::vector<std::vector<std::string>> bad = {
        {"--scale", "0"},
        {"--scale", "17"},
        {"--scale", "2.5"},
        {"--scale", "-1"},
        {"--scale"},
        {"--volume", "101"},
        {"--volume", "loud"},
        {"--volume", ""},
        {"--fullscreen=yes"},
        {"--pixel-perfect=1"},
        {"--headless", "--scale", "2"},
        {"--headless", "--fullscreen"},
        {"--headless", "--crt"},
        {"--crt", "--pixel-perfect"},
    };
    for (const auto& arguments : bad) {
        std::string line;
        for (const std::string& a : arguments) line += a + " ";
        EXPECT_THROW(parseCommandLine(arguments), CommandLineError) << line;
    }
}

}  // namespace
}  // namespace glacius::app
