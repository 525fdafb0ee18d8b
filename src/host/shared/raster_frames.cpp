#include "host/shared/raster_frames.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace glacius::host {

namespace {

// Lines a second: 59.92 frames of 262 lines, 15699.04, kept as a fraction
// of 10^11 ns so that line times are exact in integers.
constexpr std::int64_t kLinesPer1e11Ns = 1'569'904;
constexpr std::int64_t k1e11 = 100'000'000'000;

// How many whole frames may wait to be taken; a host that takes none (or
// falls far behind) loses the oldest.
constexpr std::size_t kMostWaiting = 64;

// FNV-1a, over what a text screen shows.
void hashIn(std::uint64_t& h, std::uint64_t value) {
    h ^= value;
    h *= 0x100000001B3ULL;
}

// The frame counter's phases as Display::render() reads them at the start
// of frame `frame`: the blinking characters (shown 16 frames, hidden 16) and
// the cursor (8 and 8).
struct BlinkPhases {
    bool characters = false;
    bool cursor = false;
};

BlinkPhases phasesAt(std::int64_t frame) {
    const Nanos at = RasterFrames::lineStart(frame, 0);
    return {Display::blinkVisible(at), Display::cursorBlinkOn(at)};
}

}  // namespace

void RasterFrames::TextScreen::keep(const Display& display) {
    const std::span<const std::byte> from = display.textCellBytes();
    std::copy(from.begin(), from.end(), cells.begin());
    columns = display.columns();
    enabled = display.enabled();
    cursorRow = display.cursorRow();
    cursorColumn = display.cursorColumn();
    valid = true;
}

RasterFrames::TextLook RasterFrames::textCells(const Display& display) {
    // A hidden cursor shows nothing, wherever it stands and whatever its phase.
    const bool cursor = display.enabled() && display.cursorVisible();
    const std::span<const std::byte> cells = display.textCellBytes();
    LookedText& last = lookedText_;
    const TextScreen& was = last.screen;
    if (was.valid && was.columns == display.columns() && was.enabled == display.enabled() && last.cursor == cursor &&
        (!cursor || (was.cursorRow == display.cursorRow() && was.cursorColumn == display.cursorColumn())) &&
        std::memcmp(cells.data(), was.cells.data(), cells.size()) == 0)
        return last.look;
    TextLook look;
    std::uint64_t h = 0xCBF29CE484222325ULL;
    hashIn(h, static_cast<std::uint64_t>(display.columns()));
    hashIn(h, display.enabled() ? 1 : 0);
    look.cursor = cursor;
    if (look.cursor) hashIn(h, static_cast<std::uint64_t>(display.cursorRow() * 100 + display.cursorColumn()));
    std::uint8_t blinking = 0;
    for (int row = 1; row <= Display::kRows; ++row)
        for (int column = 1; column <= display.columns(); ++column) {
            const std::uint8_t attribute = display.cellAttribute(row, column);
            blinking |= attribute;
            hashIn(h, static_cast<std::uint64_t>(static_cast<unsigned char>(display.cellCharacter(row, column))) << 8 |
                          attribute);
        }
    look.blinks = display.enabled() && (blinking & 0x80) != 0;
    look.cells = h;
    last.screen.keep(display);
    last.cursor = cursor;
    last.look = look;
    return look;
}

std::uint64_t RasterFrames::textAt(const TextLook& look, std::int64_t frame) {
    if (!look.blinks && !look.cursor) return look.cells;
    const BlinkPhases phases = phasesAt(frame);
    std::uint64_t h = look.cells;
    if (look.blinks) hashIn(h, phases.characters ? 1 : 2);
    if (look.cursor) hashIn(h, phases.cursor ? 3 : 4);
    return h;
}

Nanos RasterFrames::lineStart(std::int64_t frame, int line) {
    const std::int64_t global = frame * kLinesPerFrame + line;
    // ceil(global * 1e11 / kLinesPer1e11Ns), split so that it cannot overflow.
    const std::int64_t whole = global / kLinesPer1e11Ns;
    const std::int64_t rest = global % kLinesPer1e11Ns;
    return whole * k1e11 + (rest * k1e11 + kLinesPer1e11Ns - 1) / kLinesPer1e11Ns;
}

std::int64_t RasterFrames::lineAt(Nanos t) {
    const std::int64_t whole = t / k1e11;
    const std::int64_t rest = t % k1e11;
    return whole * kLinesPer1e11Ns + rest * kLinesPer1e11Ns / k1e11;
}

std::int64_t RasterFrames::lastWholeFrameAt(Nanos t) {
    const std::int64_t line = lineAt(t);
    const std::int64_t frame = line / kLinesPerFrame;
    return line % kLinesPerFrame >= kVisibleLines ? frame : frame - 1;
}

void RasterFrames::capture(const Display& display, int y, Line& line) {
    line.enabled = display.enabled();
    line.graphics = true;
    line.palette = display.graphicsPalette();
    line.text = 0;
    const auto video = display.videoMemory();
    std::memcpy(line.bytes.data(), video.data() + Display::videoOffset(0, y), kBytesPerLine);
}

std::int64_t RasterFrames::firstLineFrom(Nanos t) {
    std::int64_t line = lineAt(t);
    if (lineStart(line / kLinesPerFrame, static_cast<int>(line % kLinesPerFrame)) < t) ++line;
    return line;
}

void RasterFrames::captureUpTo(const Display& display, Nanos from, Nanos to) {
    if (inTextFrame_) {
        // The lines of the text frame drawn before `from` copy its first.
        const auto line = static_cast<int>(nextLine_ % kLinesPerFrame);
        const auto upTo =
            static_cast<int>(std::min<std::int64_t>(kVisibleLines - 1, line + (firstLineFrom(from) - nextLine_)));
        if (upTo > line) {
            std::fill(building_.begin() + line, building_.begin() + upTo,
                      building_[static_cast<std::size_t>(line - 1)]);
            nextLine_ += upTo - line;
        }
        inTextFrame_ = false;
    }
    // The first line that starts at or after `to` is not drawn yet.
    const std::int64_t end = firstLineFrom(to);
    const bool graphics = display.mode() == DisplayMode::Graphics;
    // A text screen is looked at no more than once here: it stands as it is
    // meanwhile, and only the blinking moves on from frame to frame.
    std::optional<TextLook> look;
    while (nextLine_ < end) {
        const std::int64_t frame = nextLine_ / kLinesPerFrame;
        const auto line = static_cast<int>(nextLine_ % kLinesPerFrame);
        if (line >= kVisibleLines) {  // border and retrace: nothing to see
            nextLine_ = std::min(end, (frame + 1) * kLinesPerFrame);
            continue;
        }
        const auto upTo = static_cast<int>(std::min<std::int64_t>(kVisibleLines, line + (end - nextLine_)));
        if (graphics) {
            for (int y = line; y < upTo; ++y) capture(display, y, building_[static_cast<std::size_t>(y)]);
        } else if (line > 0 && !building_[static_cast<std::size_t>(line - 1)].graphics) {
            // A text frame is looked at once, at its first line of text.
            std::fill(building_.begin() + line, building_.begin() + upTo,
                      building_[static_cast<std::size_t>(line - 1)]);
        } else {
            if (!look) look = textCells(display);
            Line text;
            text.enabled = display.enabled();
            text.text = textAt(*look, frame);
            std::fill(building_.begin() + line, building_.begin() + upTo, text);
        }
        nextLine_ += upTo - line;
        if (upTo < kVisibleLines) break;
        finishFrame(frame);
        // Frames that lie wholly in what is left show the same, line for line.
        const std::int64_t lastSame = (end - kVisibleLines) / kLinesPerFrame;
        if (line == 0 && lastSame > frame && (graphics || (look && !look->blinks && !look->cursor))) {
            Run& run = whole_.back();
            run.last = lastSame;
            nextLine_ = lastSame * kLinesPerFrame + kVisibleLines;
        }
    }
    const std::int64_t frame = nextLine_ / kLinesPerFrame;
    const auto line = static_cast<int>(nextLine_ % kLinesPerFrame);
    nextVisibleLineAt_ = line < kVisibleLines ? lineStart(frame, line) : lineStart(frame + 1, 0);
    // Within a text frame: nothing to capture until its last line.
    inTextFrame_ =
        !graphics && line > 0 && line < kVisibleLines - 1 && !building_[static_cast<std::size_t>(line - 1)].graphics;
    if (inTextFrame_) nextVisibleLineAt_ = lineStart(frame, kVisibleLines - 1);
}

void RasterFrames::finishFrame(std::int64_t frame) {
    if (!whole_.empty() && whole_.back().last == frame - 1 && whole_.back().lines == building_) {
        whole_.back().last = frame;
        return;
    }
    whole_.push_back(Run{frame, frame, building_});
    if (whole_.size() > kMostWaiting) whole_.pop_front();
}

bool RasterFrames::changedUpTo(std::int64_t frame) const {
    for (auto run = whole_.rbegin(); run != whole_.rend(); ++run) {
        if (run->first > frame) continue;
        if (haveTaken_ && run->first == takenRun_) return false;  // the run taken last, grown since
        return !haveTaken_ || !(run->lines == taken_);
    }
    return false;
}

bool RasterFrames::allGraphics(const Lines& lines) {
    return std::all_of(lines.begin(), lines.end(), [](const Line& line) { return line.graphics; });
}

void RasterFrames::renderLine(const Line& line, std::uint32_t* pixel) {
    if (!line.enabled) {
        std::fill_n(pixel, Display::kWidth, 0x000000U);
        return;
    }
    for (const std::uint8_t byte : line.bytes) {
        *pixel++ = line.palette[byte >> 6];
        *pixel++ = line.palette[(byte >> 4) & 3];
        *pixel++ = line.palette[(byte >> 2) & 3];
        *pixel++ = line.palette[byte & 3];
    }
}

bool RasterFrames::textRowChanged(const Display& display, const DrawnText& drawn, int row, bool blinkOn,
                                  bool cursorOn) {
    constexpr std::size_t kRowBytes = Display::kTextCellBytes / Display::kRows;
    const std::span<const std::byte> cells =
        display.textCellBytes().subspan(static_cast<std::size_t>(row) * kRowBytes, kRowBytes);
    if (std::memcmp(cells.data(), drawn.screen.cells.data() + static_cast<std::size_t>(row) * kRowBytes, kRowBytes) !=
        0)
        return true;
    // Blinking characters show or hide with the phase.
    if (blinkOn != drawn.blinkOn) {
        for (std::size_t i = 1; i < kRowBytes; i += 2)
            if ((std::to_integer<unsigned>(cells[i]) & 0x80U) != 0) return true;
    }
    const bool cursorHere = cursorOn && display.cursorRow() == row + 1;
    const bool cursorWas = drawn.cursorOn && drawn.screen.cursorRow == row + 1;
    return cursorHere != cursorWas || (cursorHere && display.cursorColumn() != drawn.screen.cursorColumn);
}

void RasterFrames::renderText(const Display& display, Nanos at, Frame& out) {
    const bool blinkOn = Display::blinkVisible(at);
    const bool cursorOn = display.cursorVisible() && Display::cursorBlinkOn(at);
    const int width = display.columns() * 8;
    DrawnText& drawn = drawnText_;
    if (haveTaken_ && drawn.screen.valid && drawn.screen.enabled && display.mode() != DisplayMode::Graphics &&
        display.enabled() && drawn.screen.columns == display.columns() && image_.width == width &&
        image_.height == kVisibleLines) {
        // The text on the window before: only the rows of text whose look
        // changed are drawn again, and of them the lines that differ are listed.
        out.whole = false;
        const auto pixelsWide = static_cast<std::size_t>(width);
        constexpr int kRowLines = kVisibleLines / Display::kRows;
        for (int row = 0; row < Display::kRows; ++row) {
            if (!textRowChanged(display, drawn, row, blinkOn, cursorOn)) continue;
            const auto first = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row * kRowLines) * pixelsWide);
            const auto length = static_cast<std::ptrdiff_t>(kRowLines * pixelsWide);
            rowBefore_.assign(image_.pixels.begin() + first, image_.pixels.begin() + first + length);
            display.renderTextRows(at, row, row + 1, image_);
            for (int line = 0; line < kRowLines; ++line) {
                const auto offset = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(line) * pixelsWide);
                if (std::equal(rowBefore_.begin() + offset,
                               rowBefore_.begin() + offset + static_cast<std::ptrdiff_t>(pixelsWide),
                               image_.pixels.begin() + first + offset))
                    continue;
                const int y = row * kRowLines + line;
                if (!out.changed.empty() && out.changed.back().end == y)
                    ++out.changed.back().end;
                else
                    out.changed.push_back({y, y + 1});
            }
        }
    } else {
        renderWholeText(display, at, out);
    }
    drawn.screen.keep(display);
    drawn.blinkOn = blinkOn;
    drawn.cursorOn = cursorOn;
}

void RasterFrames::renderWholeText(const Display& display, Nanos at, Frame& out) {
    RgbImage rendered = display.render(at);
    // A text screen after one of the same size: only the lines that changed
    // are drawn again (a line of text that scrolls, flashes or blinks).
    if (haveTaken_ && rendered.width == image_.width && rendered.height == image_.height) {
        out.whole = false;
        const auto width = static_cast<std::size_t>(rendered.width);
        for (int y = 0; y < kVisibleLines; ++y) {
            const auto first = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
            if (std::equal(rendered.pixels.begin() + first,
                           rendered.pixels.begin() + first + static_cast<std::ptrdiff_t>(width),
                           image_.pixels.begin() + first))
                continue;
            if (!out.changed.empty() && out.changed.back().end == y)
                ++out.changed.back().end;
            else
                out.changed.push_back({y, y + 1});
        }
    } else {
        out.changed.push_back({0, kVisibleLines});
    }
    image_ = std::move(rendered);
}

bool RasterFrames::take(std::int64_t frame, const Display& display, Frame& out) {
    std::size_t newest = whole_.size();
    for (std::size_t i = whole_.size(); i-- > 0;) {
        if (whole_[i].first <= frame) {
            newest = i;
            break;
        }
    }
    if (newest == whole_.size()) return false;
    whole_.erase(whole_.begin(), whole_.begin() + static_cast<std::ptrdiff_t>(newest));
    const Run& run = whole_.front();
    out.index = std::min(frame, run.last);
    out.image = &image_;
    out.changed.clear();
    if (haveTaken_ && run.first == takenRun_) {
        out.whole = false;
        return true;  // the same frames as the one taken last
    }
    takenRun_ = run.first;
    const bool graphics = allGraphics(run.lines);
    // Graphics after graphics: only the lines that changed are drawn again.
    out.whole = !haveTaken_ || !graphics || !allGraphics(taken_);
    if (graphics) drawnText_.screen.valid = false;  // image_ shows graphics from here
    if (out.whole) {
        if (graphics) {
            image_.width = Display::kWidth;
            image_.height = Display::kHeight;
            image_.pixels.resize(static_cast<std::size_t>(Display::kWidth) * Display::kHeight);
            for (int y = 0; y < kVisibleLines; ++y)
                renderLine(run.lines[static_cast<std::size_t>(y)],
                           image_.pixels.data() + static_cast<std::size_t>(y) * Display::kWidth);
            out.changed.push_back({0, kVisibleLines});
        } else if (!(haveTaken_ && run.lines == taken_)) {
            renderText(display, lineStart(out.index, 0), out);
        } else {
            out.whole = false;  // the same text screen
        }
    } else {
        for (int y = 0; y < kVisibleLines; ++y) {
            const Line& line = run.lines[static_cast<std::size_t>(y)];
            if (line == taken_[static_cast<std::size_t>(y)]) continue;
            renderLine(line, image_.pixels.data() + static_cast<std::size_t>(y) * Display::kWidth);
            if (!out.changed.empty() && out.changed.back().end == y)
                ++out.changed.back().end;
            else
                out.changed.push_back({y, y + 1});
        }
    }
    haveTaken_ = true;
    taken_ = run.lines;
    return true;
}

}  // namespace glacius::host
