// Frames drawn line by line as the beam passes: what a window shows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/shared/raster_frames.h"
#include "platform/display.h"

namespace glacius::platform {
namespace {

using namespace glacius::host;

// Lets time pass from `from` to `to` in steps of `step` (by default a few
// lines'), the display standing as it is.
void standFor(RasterFrames& frames, const Display& display, Nanos from, Nanos to, Nanos step = microseconds(250)) {
    for (Nanos t = from; t < to;) {
        const Nanos next = std::min(to, t + step);
        frames.pass(display, t, next);
        t = next;
    }
}

bool rowIs(const RgbImage& image, int y, std::uint32_t colour) {
    for (int x = 0; x < image.width; ++x)
        if (image.at(x, y) != colour) return false;
    return true;
}

TEST(RasterFrames, LineTimesFollowTheBeam) {
    // 262 lines at 59.92 Hz: a frame of 16.689 ms, a line of 63.7 us.
    EXPECT_EQ(RasterFrames::lineStart(1, 0), 16'688'919);
    EXPECT_EQ(RasterFrames::lineStart(0, 1), 63'699);
    for (const std::int64_t frame : {0LL, 1LL, 59'919LL, 3'600LL * 60LL * 24LL}) {
        const Nanos t = RasterFrames::lineStart(frame, 200);
        EXPECT_EQ(RasterFrames::lineAt(t), frame * 262 + 200);
        EXPECT_EQ(RasterFrames::lineAt(t - 1), frame * 262 + 199);
        EXPECT_EQ(RasterFrames::lastWholeFrameAt(t), frame);
        EXPECT_EQ(RasterFrames::lastWholeFrameAt(t - 1), frame - 1);
    }
}

TEST(RasterFrames, AStillPictureIsTheDisplaysOwnRender) {
    Display display;
    display.setGraphicsMode(false);
    for (int y = 0; y < 200; ++y) display.setPixel((y * 7) % 320, y, y % 4);
    display.fillBox(10, 10, 60, 40, 2);
    RasterFrames frames;
    standFor(frames, display, 0, milliseconds(40));

    RasterFrames::Frame frame;
    ASSERT_TRUE(frames.take(RasterFrames::lastWholeFrameAt(milliseconds(40)), display, frame));
    EXPECT_EQ(frame.index, 1);
    EXPECT_TRUE(frame.whole);
    EXPECT_EQ(frame.image->pixels, display.render(milliseconds(40)).pixels);

    // Unchanged since: the next frame is marked so, and nothing waits that would change the picture.
    standFor(frames, display, milliseconds(40), milliseconds(80));
    EXPECT_FALSE(frames.changedUpTo(4));
    ASSERT_TRUE(frames.take(4, display, frame));
    EXPECT_TRUE(frame.changed.empty());

    // The display switched off, then a text screen: both as the display renders them.
    display.writeModeControl(0);
    standFor(frames, display, milliseconds(80), milliseconds(120));
    EXPECT_TRUE(frames.changedUpTo(6));
    ASSERT_TRUE(frames.take(6, display, frame));
    EXPECT_EQ(frame.image->pixels, display.render(milliseconds(120)).pixels);
    display.setTextMode(40);
    display.print("GLACIUS", false);
    standFor(frames, display, milliseconds(120), milliseconds(160));
    ASSERT_TRUE(frames.take(8, display, frame));
    EXPECT_EQ(frame.image->width, 320);
    EXPECT_EQ(frame.image->pixels, display.render(RasterFrames::lineStart(8, 0)).pixels);
}

// In steps of a few lines, and in steps of the cheapest operation (15 us, a
// quarter of a line), most of which see no line start.
class RasterFramesInSteps : public ::testing::TestWithParam<Nanos> {};

TEST_P(RasterFramesInSteps, AShortFlashIsSeenAsABandOfOneFrame) {
    Display display;
    display.setGraphicsMode(false);
    RasterFrames frames;
    // A flash of 7.5 ms that starts 10 us into line 50 of frame 3.
    const Nanos on = RasterFrames::lineStart(3, 50) + microseconds(10);
    const Nanos off = on + microseconds(7500);
    standFor(frames, display, 0, on, GetParam());
    display.fillBox(0, 0, 319, 199, 3);
    standFor(frames, display, on, off, GetParam());
    display.fillBox(0, 0, 319, 199, 0);
    standFor(frames, display, off, milliseconds(100), GetParam());

    std::vector<int> lit;  // the frames that show any of it
    for (std::int64_t index = 0; index <= RasterFrames::lastWholeFrameAt(milliseconds(100)); ++index) {
        RasterFrames::Frame frame;
        ASSERT_TRUE(frames.take(index, display, frame));
        if (frame.changed.empty()) continue;
        // Only the band changes, in the frame that shows it and the next.
        if (index > 0) {
            ASSERT_EQ(frame.changed.size(), 1U) << "frame " << index;
            EXPECT_EQ(frame.changed[0].first, 51);
            EXPECT_EQ(frame.changed[0].end, 168);
        }
        bool any = false;
        for (int y = 0; y < 200; ++y) {
            const bool white = rowIs(*frame.image, y, 0xFFFFFF);
            any = any || white;
            if (index != 3) continue;
            // The beam draws line 51 to line 167 (7.5 ms of 63.7 us lines) while the flash lasts.
            EXPECT_EQ(white, y >= 51 && y <= 167) << "line " << y;
            if (!white) {
                EXPECT_TRUE(rowIs(*frame.image, y, 0x000000)) << "line " << y;
            }
        }
        if (any) lit.push_back(static_cast<int>(index));
    }
    EXPECT_EQ(lit, std::vector<int>{3});
    // Drawn again line by line, the picture is the still screen's own.
    RasterFrames::Frame last;
    ASSERT_TRUE(frames.take(RasterFrames::lastWholeFrameAt(milliseconds(100)), display, last));
    EXPECT_EQ(last.image->pixels, display.render(milliseconds(100)).pixels);
}

TEST_P(RasterFramesInSteps, AFlashAcrossTheRetraceIsSplitBetweenTwoFrames) {
    Display display;
    display.setGraphicsMode(false);
    RasterFrames frames;
    // From line 190 of frame 2 to 7.5 ms later: lines 190-199, the 62 lines
    // of border and retrace, then lines 0-45 of frame 3.
    const Nanos on = RasterFrames::lineStart(2, 190);
    standFor(frames, display, 0, on, GetParam());
    display.fillBox(0, 0, 319, 199, 1);
    standFor(frames, display, on, on + microseconds(7500), GetParam());
    display.fillBox(0, 0, 319, 199, 0);
    standFor(frames, display, on + microseconds(7500), milliseconds(100), GetParam());

    RasterFrames::Frame frame;
    ASSERT_TRUE(frames.take(2, display, frame));
    for (int y = 0; y < 200; ++y) EXPECT_EQ(rowIs(*frame.image, y, 0x55FFFF), y >= 190) << "frame 2 line " << y;
    ASSERT_TRUE(frames.take(3, display, frame));
    for (int y = 0; y < 200; ++y) EXPECT_EQ(rowIs(*frame.image, y, 0x55FFFF), y <= 45) << "frame 3 line " << y;
}

INSTANTIATE_TEST_SUITE_P(Steps, RasterFramesInSteps, ::testing::Values(microseconds(250), microseconds(15)),
                         [](const ::testing::TestParamInfo<Nanos>& step) {
                             return "Of" + std::to_string(step.param / 1000) + "us";
                         });

// The rows of `now` that differ from `before`, in bands.
std::vector<std::pair<int, int>> differingRows(const RgbImage& before, const RgbImage& now) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < now.height; ++y) {
        bool same = before.width == now.width;
        for (int x = 0; same && x < now.width; ++x) same = before.at(x, y) == now.at(x, y);
        if (same) continue;
        if (!bands.empty() && bands.back().second == y)
            ++bands.back().second;
        else
            bands.emplace_back(y, y + 1);
    }
    return bands;
}

// A text screen over a second, the host's clock moving on in one pass or in
// the cheapest operations' steps: a frame counts as changed exactly when the
// display's own render of it differs from the frame before, and then only
// the rows that differ are marked, unless the screen changed its width.
TEST(RasterFrames, ATextFrameChangesOnlyWhenWhatItShowsChanges) {
    struct Case {
        const char* what;
        void (*set)(Display&);
        int changes;  // over frames 1..59
    };
    const Case cases[] = {
        {"a hidden cursor: its blinking is no change", [](Display& d) { d.setCursorVisible(false); }, 0},
        {"a cursor shown blinks every 8 frames", [](Display& d) { d.setCursorVisible(true); }, 7},
        {"blinking text every 16 frames",
         [](Display& d) {
             d.setCursorVisible(false);
             d.setTextColour(16 + 14);
             d.print("BLINK", false);
         },
         3},
    };
    for (const bool onePass : {true, false}) {
        for (const Case& c : cases) {
            Display display;
            display.setTextMode(40);
            display.print("GLACIUS", true);
            c.set(display);
            RasterFrames frames;
            const Nanos end = RasterFrames::lineStart(60, 0);
            if (onePass)
                frames.pass(display, 0, end);
            else
                standFor(frames, display, 0, end);
            RasterFrames::Frame frame;
            ASSERT_TRUE(frames.take(0, display, frame));
            RgbImage before = *frame.image;
            int changes = 0;
            for (std::int64_t index = 1; index < 60; ++index) {
                const bool waits = frames.changedUpTo(index);
                ASSERT_TRUE(frames.take(index, display, frame)) << c.what;
                const RgbImage now = display.render(RasterFrames::lineStart(index, 0));
                const auto expected = differingRows(before, now);
                EXPECT_EQ(waits, !expected.empty()) << c.what << ", frame " << index;
                std::vector<std::pair<int, int>> marked;
                for (const RasterFrames::LineBand& band : frame.changed) marked.emplace_back(band.first, band.end);
                EXPECT_EQ(marked, expected) << c.what << ", frame " << index << (onePass ? ", one pass" : "");
                EXPECT_FALSE(frame.whole);
                if (!expected.empty()) {
                    ++changes;
                    EXPECT_EQ(frame.image->pixels, now.pixels) << c.what << ", frame " << index;
                }
                before = now;
            }
            EXPECT_EQ(changes, c.changes) << c.what << (onePass ? ", one pass" : ", in steps");
        }
    }
}

// A line printed on a text screen redraws its own eight lines; a change to
// the other width redraws the whole frame.
TEST(RasterFrames, ATextScreenIsRedrawnByTheLinesThatChanged) {
    Display display;
    display.setTextMode(80);
    RasterFrames frames;
    standFor(frames, display, 0, milliseconds(40));
    RasterFrames::Frame frame;
    ASSERT_TRUE(frames.take(RasterFrames::lastWholeFrameAt(milliseconds(40)), display, frame));
    EXPECT_TRUE(frame.whole);

    display.locate(5, 10);
    display.print("FIVE", false);
    standFor(frames, display, milliseconds(40), milliseconds(80));
    ASSERT_TRUE(frames.take(RasterFrames::lastWholeFrameAt(milliseconds(80)), display, frame));
    EXPECT_FALSE(frame.whole);
    ASSERT_EQ(frame.changed.size(), 1U);  // within row 5's lines, 32 to 39
    EXPECT_EQ(frame.changed[0].first, 32);
    EXPECT_GT(frame.changed[0].end, 36);
    EXPECT_LE(frame.changed[0].end, 40);
    EXPECT_EQ(frame.image->pixels, display.render(milliseconds(80)).pixels);

    display.setTextMode(40);
    display.print("WIDE", false);
    standFor(frames, display, milliseconds(80), milliseconds(120));
    ASSERT_TRUE(frames.take(RasterFrames::lastWholeFrameAt(milliseconds(120)), display, frame));
    ASSERT_EQ(frame.changed.size(), 1U);
    EXPECT_EQ(frame.changed[0].first, 0);
    EXPECT_EQ(frame.changed[0].end, 200);
    EXPECT_EQ(frame.image->width, 320);
}

// A text frame's lines after its first are not captured one by one; the
// graphics mode coming partway through a frame still ends the text there.
// That frame, drawn partly in text, shows the display as it is when taken;
// the next, wholly graphics, shows each line as the beam drew it.
TEST(RasterFrames, TheGraphicsModePartwayThroughATextFrameEndsItsText) {
    for (const Nanos step : {microseconds(15), microseconds(250), milliseconds(3)}) {
        SCOPED_TRACE(step);
        Display display;
        display.setTextMode(40);
        display.print("TEXT", true);
        RasterFrames frames;
        standFor(frames, display, 0, RasterFrames::lineStart(2, 100), step);
        display.setGraphicsMode(false);
        standFor(frames, display, RasterFrames::lineStart(2, 100), RasterFrames::lineStart(3, 100), step);
        display.fillBox(0, 0, 319, 199, 2);  // from frame 3's line 100 on
        standFor(frames, display, RasterFrames::lineStart(3, 100), RasterFrames::lineStart(5, 0), step);

        RasterFrames::Frame frame;
        ASSERT_TRUE(frames.take(1, display, frame));
        ASSERT_TRUE(frames.take(2, display, frame));
        EXPECT_EQ(frame.image->pixels, display.render(RasterFrames::lineStart(2, 0)).pixels);
        ASSERT_TRUE(frames.take(3, display, frame));
        EXPECT_TRUE(rowIs(*frame.image, 99, 0x000000));
        EXPECT_FALSE(rowIs(*frame.image, 100, 0x000000));
        EXPECT_TRUE(rowIs(*frame.image, 199, frame.image->at(0, 100)));
    }
}

}  // namespace
}  // namespace glacius::platform
