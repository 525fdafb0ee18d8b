#include <gtest/gtest.h>

#include <sstream>

#include "platform/costs.h"
#include "test_support.h"

namespace glacius::testing {
namespace {

using namespace glacius::platform;
using namespace glacius::formats;
using namespace glacius::host;
using namespace glacius::host::headless;

TEST(HeadlessHost, PausesTakeTheirCountingStepsOfVirtualTime) {
    testing::HeadlessRig rig;
    const std::pair<int, Nanos> pauses[] = {{0, 0}, {1, milliseconds(5)}, {10, milliseconds(50)}, {200, seconds(1)}};
    for (const auto& [steps, length] : pauses) {
        const Nanos before = rig.machine.now();
        rig.machine.pause(steps);
        EXPECT_EQ(rig.machine.now() - before, length) << steps;
    }
}

TEST(HeadlessHost, KeysArriveAtTheFirstBoundaryAtOrAfterTheirTime) {
    RunPlan options;
    options.keys = parseScript("0.0125 a\n0.0125 b\n0.02 c\n", "t").keys;
    testing::HeadlessRig rig(std::move(options));
    rig.machine.pause(2);
    EXPECT_EQ(rig.machine.keyboard().waiting(), 0U);
    rig.machine.pause(1);  // 15 ms
    EXPECT_EQ(rig.machine.keyboard().waiting(), 2U);
    rig.machine.pause(1);  // 20 ms
    EXPECT_EQ(rig.machine.keyboard().waiting(), 3U);
    EXPECT_EQ(rig.host.timeline().keys().pressed(), 3U);
}

TEST(HeadlessHost, ScreenshotsShowTheDisplayAtTheirTimeAndTheRunEndsOnTime) {
    testing::TemporaryDirectory out;
    RunPlan options;
    options.until = milliseconds(1000);
    options.writeScreenshot = writePngOrSayWhy;
    options.screenshots = {{milliseconds(700), out.path() / "late.png"},
                           {milliseconds(300), out.path() / "early.png"},
                           {milliseconds(1000), out.path() / "end.png"},
                           {milliseconds(1500), out.path() / "never.png"}};
    testing::HeadlessRig rig(std::move(options));
    Screen& screen = rig.machine.screen();
    screen.setGraphicsMode();
    screen.fillBox(0, 0, 9, 9, 1);
    rig.machine.pause(100);  // 0.5 s
    screen.fillBox(0, 0, 9, 9, 2);
    screen.writeModeControl(0);
    EXPECT_THROW(rig.machine.pause(200), RunEnded);
    EXPECT_EQ(rig.machine.now(), milliseconds(1000));

    const RgbImage early = testing::readPng(out.path() / "early.png");
    EXPECT_EQ(early.width, 320);
    EXPECT_EQ(early.height, 200);
    EXPECT_EQ(early.at(0, 0), 0x55FFFFU);
    EXPECT_EQ(early.at(10, 0), 0x000000U);
    EXPECT_EQ(testing::readPng(out.path() / "late.png").at(0, 0), 0x000000U);  // the display is off by then
    EXPECT_TRUE(std::filesystem::exists(out.path() / "end.png"));

    std::ostringstream report;
    EXPECT_FALSE(rig.host.timeline().finish(report, rig.host.now()));
    EXPECT_NE(report.str().find("never.png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out.path() / "never.png"));
}

// No headless run goes on for ever: without --until it ends ten minutes
// after its last key or screenshot.
TEST(HeadlessHost, ARunEndsByItself) {
    const std::tuple<const char*, std::optional<Nanos>, Nanos, Nanos> cases[] = {
        {"", std::nullopt, 0, kQuietEnd},
        {"1 Enter\n5.5 Space\n2 Esc\n", std::nullopt, 0, milliseconds(5500) + kQuietEnd},
        {"1 Enter\n", std::nullopt, seconds(1200), seconds(1200) + kQuietEnd},  // a screenshot at 20 minutes
        {"3000 Enter\n", seconds(40), 0, seconds(40)},
    };
    testing::TemporaryDirectory out;
    for (const auto& [keys, until, shotAt, end] : cases) {
        RunPlan options;
        options.keys = parseScript(keys, "t").keys;
        options.until = until;
        if (shotAt > 0) options.screenshots = {{shotAt, out.path() / "late.png"}};
        options.writeScreenshot = writePngOrSayWhy;
        testing::HeadlessRig rig(std::move(options));
        EXPECT_EQ(rig.host.timeline().endTime(), end) << keys;
        rig.machine.waitWithin(end - milliseconds(1));
        EXPECT_THROW(rig.machine.waitWithin(seconds(3600)), RunEnded) << keys;
        EXPECT_EQ(rig.machine.now(), end) << keys;
    }
    EXPECT_TRUE(std::filesystem::exists(out.path() / "late.png"));
}

TEST(HeadlessHost, AScreenshotThatCannotBeWrittenIsReported) {
    RunPlan options;
    options.screenshots = {{0, "/no/such/directory/s.png"}};
    options.writeScreenshot = writePngOrSayWhy;
    testing::HeadlessRig rig(std::move(options));
    std::ostringstream report;
    EXPECT_FALSE(rig.host.timeline().finish(report, rig.host.now()));
    EXPECT_NE(report.str().find("cannot write \"/no/such/directory/s.png\""), std::string::npos) << report.str();
}

}  // namespace
}  // namespace glacius::testing
