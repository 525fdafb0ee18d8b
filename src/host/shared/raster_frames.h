// Frames as the monitor drew them: line by line, as the beam passed.
//
// A CGA monitor draws 262 lines a frame, 59.92 frames a second; the first 200
// of them show the picture, the other 62 are border and retrace. Each line
// shows video memory as it is at the moment the beam draws it. So something
// the game draws for a few milliseconds only (a flash of 7.5 ms) is seen as a
// band across the lines drawn meanwhile, in one frame, and never missed.
//
// A host tells the capture how long the display stood as it is (pass()),
// at every step of its clock, before the time moves on; the capture copies the
// lines the beam crosses meanwhile. Frames whose 200 lines have all been
// drawn can then be taken, and shown when the real clock reaches them. A
// display that does not change makes frames identical to its render().
//
// The graphics mode is captured line by line (its bytes, palette and
// whether the display is on). A frame that was drawn partly in a text mode is
// shown as the display renders it when the frame is taken, at the frame's
// time (its blinking): the game's text screens change by whole rows, a few
// times a second, so a line-by-line picture of them would show nothing more.
// A text screen is looked at once each time the host's clock moves on, and a
// frame of it counts as changed only when what it shows changes: a hidden
// cursor's blinking, or the blink phase of a screen without blinking text,
// is no change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/display.h"
#include "platform/time.h"

namespace glacius::host {

using namespace platform;

class RasterFrames {
public:
    static constexpr int kLinesPerFrame = 262;
    static constexpr int kVisibleLines = Display::kHeight;
    static constexpr std::size_t kBytesPerLine = 80;

    // Line `line` (0..261) of frame `frame` starts at this time. The frame's
    // picture is whole at lineStart(frame, kVisibleLines).
    static Nanos lineStart(std::int64_t frame, int line);
    // The line being drawn at time t, counted from the first line of frame 0.
    static std::int64_t lineAt(Nanos t);
    // The frame that is being drawn, or was last drawn whole, at time t: the
    // newest frame whose picture is whole by then (-1 before the first).
    static std::int64_t lastWholeFrameAt(Nanos t);

    // The display stood as it is from `from` to `to`: the lines whose start
    // lies in [from, to) show it. Calls come in time order. Inline, as the
    // hosts tell it at every operation, and most operations are shorter than
    // a line: then no line starts meanwhile and there is nothing to capture.
    // In a text frame, the lines after its first copy it, so nothing needs
    // capturing until its last line starts, or the graphics mode comes.
    void pass(const Display& display, Nanos from, Nanos to) {
        if (to > nextVisibleLineAt_ || (inTextFrame_ && display.mode() == DisplayMode::Graphics))
            captureUpTo(display, from, to);
    }

    // Lines [first, end) of a frame.
    struct LineBand {
        int first = 0;
        int end = 0;
    };

    // A frame taken from the capture.
    struct Frame {
        std::int64_t index = -1;
        // The lines that differ from the frame taken before, in bands; every
        // line when `whole` (the first frame, a change between the graphics
        // and a text mode, a change of size). None: the same picture as
        // before, which a host that showed it need not show again.
        std::vector<LineBand> changed;
        bool whole = true;
        const RgbImage* image = nullptr;  // the picture, valid until the next take()
    };

    // The newest whole frame whose index is at most `frame`, rendered (only
    // its changed lines are drawn again); older whole frames are dropped.
    // `display` renders a frame drawn partly in a text mode. False when no
    // whole frame is at most `frame`.
    bool take(std::int64_t frame, const Display& display, Frame& out);

    // True when a whole frame at most `frame` waits and differs from the last
    // one taken (it would change the picture).
    bool changedUpTo(std::int64_t frame) const;

private:
    struct Line {
        std::array<std::uint8_t, kBytesPerLine> bytes{};
        Palette palette{};
        bool enabled = false;
        bool graphics = false;
        std::uint64_t text = 0;  // in a text mode: what the text screen shows, hashed

        friend bool operator==(const Line&, const Line&) = default;
    };
    using Lines = std::array<Line, kVisibleLines>;
    // A run of whole frames, first to last, that all showed `lines`.
    struct Run {
        std::int64_t first = 0;
        std::int64_t last = 0;
        Lines lines;
    };

    // What a text screen shows but for the blinking, hashed; and whether its
    // look changes with the frame counter's blinking (blinking characters, or
    // a cursor that is shown).
    struct TextLook {
        std::uint64_t cells = 0;
        bool blinks = false;
        bool cursor = false;
    };
    TextLook textCells(const Display& display);
    // The look of the text screen in frame `frame`.
    static std::uint64_t textAt(const TextLook& look, std::int64_t frame);
    static void capture(const Display& display, int y, Line& line);
    // The first line that starts at or after `t`.
    static std::int64_t firstLineFrom(Nanos t);
    // Captures the lines that start before `to`; the display stood as it is
    // from `from` on (a text frame's lines before then copy its first).
    void captureUpTo(const Display& display, Nanos from, Nanos to);
    // A text screen as it stood: its cells, width, whether the display was
    // on, and where the cursor was.
    struct TextScreen {
        std::array<std::byte, Display::kTextCellBytes> cells{};
        int columns = 0;
        bool enabled = false;
        int cursorRow = 0;
        int cursorColumn = 0;
        bool valid = false;  // anything was kept
        void keep(const Display& display);
    };
    // The text screen that image_ shows, as drawn, at the phases it was drawn at.
    struct DrawnText {
        TextScreen screen;
        bool blinkOn = false;
        bool cursorOn = false;
    };
    // Whether text row `row` (0-based) looks different from when `drawn`
    // was drawn, at the phases given.
    static bool textRowChanged(const Display& display, const DrawnText& drawn, int row, bool blinkOn, bool cursorOn);
    // Renders a text frame into image_, and lists the lines that differ from
    // the picture taken before: after a text screen of the same size, only
    // the rows of text whose look changed are drawn again.
    void renderText(const Display& display, Nanos at, Frame& out);
    // The same, drawing the whole screen and comparing every line.
    void renderWholeText(const Display& display, Nanos at, Frame& out);
    void finishFrame(std::int64_t frame);
    static bool allGraphics(const Lines& lines);
    static void renderLine(const Line& line, std::uint32_t* pixels);

    Lines building_{};
    std::int64_t nextLine_ = 0;  // the next line, counted from frame 0 line 0, to capture
    // When the first line from nextLine_ on that shows anything starts (the
    // border and retrace show nothing): no line needs capturing before then.
    Nanos nextVisibleLineAt_ = 0;
    // The frame being built is a text frame, its first line captured: the
    // lines up to nextLine_ are copies of it, and so are those to come
    // while the display stays in a text mode.
    bool inTextFrame_ = false;
    // The text screen looked at last, and its look: a screen that has not
    // changed is not hashed again.
    struct LookedText {
        TextScreen screen;
        bool cursor = false;  // shown
        TextLook look;
    };
    LookedText lookedText_;
    std::deque<Run> whole_;  // oldest first
    bool haveTaken_ = false;
    std::int64_t takenRun_ = -1;  // the first frame of the run taken last
    Lines taken_{};
    RgbImage image_;  // the frame taken last, rendered
    DrawnText drawnText_;
    std::vector<std::uint32_t> rowBefore_;  // a row of text as it was, to find the lines that changed
};

}  // namespace glacius::host
