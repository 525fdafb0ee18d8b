/*
 * Runs the help, options and controller screens as a small state machine and paints them as text
 * over the game's picture. The host hands keys to press(), which first serves a key being
 * captured, then the help and options roles, then Esc, and passes the rest to the open view.
 * Changes land in bindings_ and options_, whose keys are copied from bindings_ after each
 * rebinding. Of the two flags returned, the first asks for a redraw and the second says that the
 * options were set. grid() builds the cells from this state, and both draw() and textRows() read
 * them, so picture and text agree.
 */
#include "host/shared/overlay.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/font.h"

namespace glacius::host {

namespace {

constexpr int kColumns = 40;
constexpr int kGridRows = 25;
constexpr int kFirstColumn = 1;  // text stands in columns 1..38, inside the frame
// Text ends before column 39, which belongs to the frame; put() clips there.
constexpr int kTextWidth = 38;
// The help: its heading on row 1, its lines on rows 3..21, its footer on row 23.
constexpr int kBodyTop = 3;
constexpr int kBodyRows = 19;
// A key and its meaning: the key in columns 1..10, the meaning from column 12.
constexpr int kKeyWidth = 10;
constexpr int kMeaningColumn = 12;
// 1 + 38 - 12 gives 27 columns for a meaning, 12 to 38.
constexpr int kMeaningWidth = kFirstColumn + kTextWidth - kMeaningColumn;
// The options: a name, and its value from column 14.
constexpr int kValueColumn = 14;
// With twelve roles the keys take screen rows 7 to 18 and Defaults row 19, just above the
// controller hint on row 20.
constexpr int kFirstKeyRow = 7;  // the options' screen row of the first role

// The game's colours.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kCyan = 1;
constexpr std::uint8_t kRed = 2;
constexpr std::uint8_t kWhite = 3;

// Indexed by the value of KeyRole, so the order must follow the enum. A label starts at column 2
// and the value at 14, so one longer than 11 characters would touch or lose its end to the value.
constexpr std::array<std::string_view, kKeyRoles> kRoleLabels{
    "Space", "Enter", "Esc", "Up", "Down", "Left", "Right", "F10 sound", "Screenshot", "Fullscreen", "Help", "Options"};

// `text` in lines of at most `width`, broken at blanks (a word longer than a
// line is cut).
std::vector<std::string> wrap(std::string_view text, int width) {
    std::vector<std::string> lines;
    const auto w = static_cast<std::size_t>(width);
    while (text.size() > w) {
        // The search takes in position w itself, so a word that exactly fills the line is kept: at
        // width 5, "hello world" breaks at 5 into "hello" and "world". A blank found only at 0
        // would give an empty line, so the text is cut at the width instead.
        std::size_t at = text.rfind(' ', w);
        if (at == std::string_view::npos || at == 0) at = w;
        lines.emplace_back(text.substr(0, at));
        text.remove_prefix(at);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    // The rest is added even when it is empty, so an empty line of help still takes up a row, and
    // a key without a meaning still gets its own.
    lines.emplace_back(text);
    return lines;
}

std::string_view lookName(Look look) {
    switch (look) {
        case Look::Sharp: return "sharp 4:3";
        case Look::PixelPerfect: return "pixel-perfect";
        case Look::Crt: return "CRT";
    }
    return "";
}

std::string_view onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

Overlay::Overlay(KeyBindings bindings, PlayerOptions options, HelpSource help)
    : bindings_(std::move(bindings)), options_(std::move(options)), help_(std::move(help)) {
    // The bindings may have turned down some of the keys in the options, so the options take over
    // what the bindings really hold. giveKey() later compares the two to see whether anything
    // changed.
    options_.keys = bindings_.keys();
}

void Overlay::showHelp() {
    // The pages are laid out afresh at each opening, because the help text is made from the
    // bindings and these may have changed since. Without a source the empty list still becomes one
    // page.
    layOut(help_ ? help_(bindings_) : std::vector<HelpPage>{});
    page_ = 0;
    capturing_ = false;
    view_ = View::Help;
}

void Overlay::showOptions() {
    if (!inOptions()) row_ = 0;  // back from the controller's page, the row stays
    capturing_ = false;
    note_.clear();
    view_ = View::Options;
}

void Overlay::showController() {
    if (!hasController()) return;
    if (view_ != View::Controller) buttonRow_ = 0;
    capturing_ = false;
    note_.clear();
    view_ = View::Controller;
}

std::optional<KeyRole> Overlay::roleOfButton(std::string_view name) const {
    // An entry in the options answers at once, without a look at the button's default. That is why
    // a button whose default role was taken away is stored as "none": with no entry at all, the
    // default would come back.
    if (const auto given = options_.buttons.find(std::string(name)); given != options_.buttons.end())
        return keyRoleNamed(given->second);  // "none": no role
    for (const OverlayButton& button : buttons_)
        if (button.name == name) return button.role;
    return std::nullopt;
}

// Turns the pages into rows that helpGrid() can print one by one. A row either has no tab and is
// plain text, or has its key before the tab and its meaning after it; a tab at the start marks a
// continued meaning.
void Overlay::layOut(const std::vector<HelpPage>& pages) {
    laidOut_.clear();
    for (const HelpPage& page : pages) {
        std::vector<std::string> rows;
        for (const std::string& line : page.lines) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) {
                for (std::string& row : wrap(line, kTextWidth)) rows.push_back(std::move(row));
                continue;
            }
            // "key\tmeaning": the key in its column; a continued meaning
            // under the meaning.
            std::string key = line.substr(0, tab);
            // A key of 11 characters or more would run up against the meaning column, so it gets a
            // row to itself and its meaning starts on the next one.
            if (static_cast<int>(key.size()) > kKeyWidth) {
                rows.push_back(key + "\t");
                key.clear();
            }
            for (const std::string& row : wrap(std::string_view(line).substr(tab + 1), kMeaningWidth)) {
                rows.push_back(key + "\t" + row);
                // The key stands only beside the first row of its meaning; the later rows begin
                // with the bare tab.
                key.clear();
            }
        }
        // A page too long for the frame goes on on the next one.
        std::size_t from = 0;
        // The body runs at least once, so a page with a title and no lines is kept. A page of 40
        // rows becomes three of 19, 19 and 2, each with the same title.
        do {
            const std::size_t to = std::min(rows.size(), from + kBodyRows);
            laidOut_.push_back(
                HelpPage{page.title, std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(from),
                                                              rows.begin() + static_cast<std::ptrdiff_t>(to))});
            from = to;
        } while (from < rows.size());
    }
    // helpGrid() reads laidOut_[page_] unchecked, so there must be a page 0.
    if (laidOut_.empty()) laidOut_.push_back(HelpPage{"HELP", {}});
}

Overlay::Result Overlay::press(const OverlayKey& key) {
    if (view_ == View::Closed) return {};
    // This stands before the role checks, so that while a key is asked for, the keys of the help
    // and options roles can be given to another role instead of switching the view.
    if (view_ == View::Options && capturing_) return giveKey(key);
    // Roles are looked at before moves: a cursor key that was given the help or options role
    // switches views and no longer moves the selection.
    const std::optional<KeyRole> role = bindings_.roleOf(key.name);
    if (role == KeyRole::Help) {
        if (view_ == View::Help)
            close();
        else
            showHelp();
        return {true, false};
    }
    if (role == KeyRole::Options) {
        if (inOptions())
            close();
        else
            showOptions();
        return {true, false};
    }
    if (key.move == OverlayKey::Move::Esc) {
        close();
        return {true, false};
    }
    if (view_ == View::Controller) return pressController(key);
    return view_ == View::Help ? pressHelp(key) : pressOptions(key);
}

Overlay::Result Overlay::pressHelp(const OverlayKey& key) {
    using Move = OverlayKey::Move;
    // Pages stop at both ends, unlike the option rows, which go round. A press that leaves the
    // page as it was returns an empty result.
    const int last = helpPageCount() - 1;
    int page = page_;
    if (key.move == Move::Right || key.move == Move::Down || key.move == Move::PageDown || key.move == Move::Enter)
        page = std::min(last, page + 1);
    else if (key.move == Move::Left || key.move == Move::Up || key.move == Move::PageUp)
        page = std::max(0, page - 1);
    if (page == page_) return {};
    page_ = page;
    return {true, false};
}

Overlay::Result Overlay::pressOptions(const OverlayKey& key) {
    using Move = OverlayKey::Move;
    switch (key.move) {
        case Move::Up:
        case Move::PageUp:
            // Adding kRows before the remainder keeps the number from going negative: Up on row 0
            // gives kRows - 1, the Defaults row.
            row_ = key.move == Move::PageUp ? 0 : (row_ + kRows - 1) % kRows;
            note_.clear();
            return {true, false};
        case Move::PageDown:
            if (hasController()) {
                showController();
                return {true, false};
            }
            row_ = kRows - 1;
            note_.clear();
            return {true, false};
        case Move::Down:
            row_ = (row_ + 1) % kRows;
            note_.clear();
            return {true, false};
        case Move::Left: return change(-1);
        case Move::Right: return change(+1);
        case Move::Enter:
            // The key rows lie between the settings and the last row. From here on press() sends
            // the next key to giveKey(), whatever it is.
            if (row_ >= static_cast<int>(Row::FirstKey) && row_ < kRows - 1) {
                capturing_ = true;
                note_.clear();
                return {true, false};
            }
            if (row_ == kRows - 1) {
                bindings_.restoreDefaults();
                options_.keys = bindings_.keys();
                note_ = "Every key is its own again.";
                return {true, true};
            }
            return change(+1);
        default: return {};
    }
}

Overlay::Result Overlay::change(int step) {
    // All rows from the first key down, Defaults included, are folded into FirstKey, so Left and
    // Right do nothing on them.
    switch (static_cast<Row>(std::min(row_, static_cast<int>(Row::FirstKey)))) {
        case Row::Volume: {
            // At 98 a step up stops at 100, and a further one changes nothing, so no change is
            // reported for it.
            const int volume = std::clamp(options_.volume + 5 * step, 0, 100);
            if (volume == options_.volume) return {};
            options_.volume = volume;
            return {true, true};
        }
        case Row::Mute: options_.mute = !options_.mute; return {true, true};
        case Row::Look: {
            // The number of looks, to be kept in step with the enum and with lookName(). Adding it
            // before the step makes Left on the first look give (0 + 3 - 1) % 3 = 2, the last.
            const int looks = 3;
            options_.look = static_cast<Look>((static_cast<int>(options_.look) + looks + step) % looks);
            return {true, true};
        }
        case Row::Fullscreen: options_.fullscreen = !options_.fullscreen; return {true, true};
        case Row::Screenshot:
            options_.screenshot =
                options_.screenshot == ScreenshotSize::AsSeen ? ScreenshotSize::Raw : ScreenshotSize::AsSeen;
            return {true, true};
        case Row::FirstKey: return {};  // a key is given with Enter
    }
    return {};
}

Overlay::Result Overlay::pressController(const OverlayKey& key) {
    using Move = OverlayKey::Move;
    const int rows = static_cast<int>(buttons_.size()) + 1;  // + defaults
    switch (key.move) {
        case Move::PageUp: showOptions(); return {true, false};
        case Move::PageDown:
            buttonRow_ = rows - 1;
            note_.clear();
            return {true, false};
        case Move::Up:
        case Move::Down:
            // One row up is the same as rows - 1 down, taken round, which avoids a negative
            // number.
            buttonRow_ = (buttonRow_ + (key.move == Move::Up ? rows - 1 : 1)) % rows;
            note_.clear();
            return {true, false};
        case Move::Left: return changeButton(-1);
        case Move::Right: return changeButton(+1);
        case Move::Enter:
            if (buttonRow_ == rows - 1) {
                const bool changed = !options_.buttons.empty();
                options_.buttons.clear();
                note_ = "Every button is its own again.";
                return {true, changed};
            }
            return changeButton(+1);
        default: return {};
    }
}

Overlay::Result Overlay::changeButton(int step) {
    // The row after the last button is Defaults, which has no role to change.
    if (buttonRow_ >= static_cast<int>(buttons_.size())) return {};
    const OverlayButton& button = buttons_[static_cast<std::size_t>(buttonRow_)];
    // The roles in turn, then none, then the first role again.
    constexpr int kChoices = static_cast<int>(kKeyRoles) + 1;
    const std::optional<KeyRole> now = roleOfButton(button.name);
    // "No role" takes the number after the last role. With twelve roles it is 12 of 13 choices:
    // Left from role 0 gives (0 - 1 + 13) % 13 = 12, none, and Right from there gives 0 again.
    const int at = now ? static_cast<int>(*now) : static_cast<int>(kKeyRoles);
    const int next = (at + step + kChoices) % kChoices;
    const std::optional<KeyRole> role =
        next == static_cast<int>(kKeyRoles) ? std::nullopt : std::optional(static_cast<KeyRole>(next));
    // Only a role the button does not have by default is kept as given.
    if (role == button.role)
        options_.buttons.erase(button.name);
    else
        options_.buttons[button.name] = role ? std::string(keyRoleName(*role)) : std::string("none");
    note_.clear();
    return {true, true};
}

Overlay::Result Overlay::giveKey(const OverlayKey& key) {
    // Capture ends whatever comes of the key, so after a refusal the player has to press Enter
    // again to try another.
    capturing_ = false;
    // Esc keeps the key the role had.
    if (key.move == OverlayKey::Move::Esc || key.name.empty()) {
        note_.clear();
        return {true, false};
    }
    // The result is a valid role because capture starts only on a key row, and row_ cannot move
    // while press() sends every key here.
    const auto role = static_cast<KeyRole>(row_ - static_cast<int>(Row::FirstKey));
    const std::string why = bindings_.bind(role, key.name);
    if (!why.empty()) {
        note_ = key.name + ": no, " + why + ".";
        return {true, false};
    }
    note_.clear();
    // Compared before the copy below, which would make them equal. The whole set is compared and
    // copied, since bind() may have moved a second role's key; giving a role the key it already
    // has is no change.
    const bool changed = options_.keys != bindings_.keys();
    options_.keys = bindings_.keys();
    return {true, changed};
}

Overlay::Grid Overlay::grid() const {
    Grid g(kGridRows, std::vector<Cell>(kColumns));
    if (view_ == View::Help) helpGrid(g);
    if (view_ == View::Options) optionsGrid(g);
    if (view_ == View::Controller) controllerGrid(g);
    return g;
}

namespace {

// Clips on the right only: the caller must give a row inside the grid and a column not below 0.
// Each character also sets its cell's paper, so text on a painted row has to be given that row's
// colour or it would leave black gaps.
void put(std::vector<std::vector<OverlayCell>>& g, int row, int column, std::string_view text, std::uint8_t ink,
         std::uint8_t paper = kBlack) {
    for (const char c : text) {
        if (column >= kFirstColumn + kTextWidth) break;
        g[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = {c, ink, paper};
        ++column;
    }
}

// The view's name in the middle of the frame's top, and a row painted `paper`.
void title(std::vector<std::vector<OverlayCell>>& g, std::string_view name) {
    // The blanks at both ends are real characters, so draw() paints them and they part the name
    // from the frame's lines. " HELP " has 6 characters and starts at column (40 - 6) / 2 = 17.
    const std::string text = " " + std::string(name) + " ";
    put(g, 0, (kColumns - static_cast<int>(text.size())) / 2, text, kRed);
}

void bar(std::vector<std::vector<OverlayCell>>& g, int row, std::uint8_t paper) {
    for (int c = kFirstColumn; c < kFirstColumn + kTextWidth; ++c) {
        OverlayCell& cell = g[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
        cell.paper = paper;
        cell.ink = kBlack;
    }
}

}  // namespace

void Overlay::helpGrid(Grid& g) const {
    title(g, "HELP");
    const HelpPage& page = laidOut_[static_cast<std::size_t>(page_)];
    put(g, 1, kFirstColumn, page.title, kRed);
    int row = kBodyTop;
    for (const std::string& line : page.lines) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            put(g, row, kFirstColumn, line, kWhite);
        } else {
            put(g, row, kFirstColumn, std::string_view(line).substr(0, tab), kCyan);
            // When the tab is the last character the key stands alone and may reach past column
            // 12; there is no meaning to print over it.
            put(g, row, tab + 1 >= line.size() ? kFirstColumn : kMeaningColumn, std::string_view(line).substr(tab + 1),
                kWhite);
        }
        ++row;
    }
    const std::string footer = "<> page " + std::to_string(page_ + 1) + "/" + std::to_string(helpPageCount()) + "  " +
                               bindings_.keyOf(KeyRole::Options) + " options  Esc close";
    put(g, 23, kFirstColumn, footer, kCyan);
}

void Overlay::optionsGrid(Grid& g) const {
    title(g, "OPTIONS");
    // The screen row and the option's number are separate, as the KEYS heading stands between the
    // settings and the keys. The numbers 0 to 4 below must agree with the values of Row, by which
    // change() picks the setting.
    const auto line = [&](int row, int optionRow, std::string_view name, std::string_view value) {
        const bool selected = optionRow == row_;
        // The bar colours the full text width, so the selection also shows between and after the
        // two texts. It is red while a key is awaited.
        if (selected) bar(g, row, capturing_ ? kRed : kCyan);
        const std::uint8_t paper = selected ? (capturing_ ? kRed : kCyan) : kBlack;
        put(g, row, kFirstColumn + 1, name, selected ? kBlack : kWhite, paper);
        put(g, row, kValueColumn, value, selected ? kBlack : kCyan, paper);
    };
    line(1, 0, "Volume", "< " + std::to_string(options_.volume) + " >");
    line(2, 1, "Mute", onOff(options_.mute));
    line(3, 2, "Scaling", lookName(options_.look));
    line(4, 3, "Fullscreen", onOff(options_.fullscreen));
    line(5, 4, "Shot size", options_.screenshot == ScreenshotSize::AsSeen ? "as seen" : "raw 320x200");
    put(g, 6, kFirstColumn, "KEYS", kRed);
    for (std::size_t i = 0; i < kKeyRoles; ++i) {
        const int optionRow = static_cast<int>(Row::FirstKey) + static_cast<int>(i);
        const bool asked = capturing_ && optionRow == row_;
        line(kFirstKeyRow + static_cast<int>(i), optionRow, kRoleLabels[i],
             asked ? "press a key" : bindings_.keyOf(static_cast<KeyRole>(i)));
    }
    line(kFirstKeyRow + static_cast<int>(kKeyRoles), kRows - 1, "Defaults", "every key its own");
    if (!note_.empty()) put(g, 21, kFirstColumn, note_, kRed);
    // The prompt shares row 21 with the note; the note is cleared when capture starts, so nothing
    // of it shows behind the prompt.
    if (capturing_) put(g, 21, kFirstColumn, "Press the key to give it (Esc: keep).", kRed);
    if (hasController()) put(g, 20, kFirstColumn, "PgDn: the controller's buttons", kCyan);
    put(g, 22, kFirstColumn, "Up/Down choose  Left/Right change", kCyan);
    put(g, 23, kFirstColumn, "Enter: give a key  " + bindings_.keyOf(KeyRole::Help) + " help  Esc close", kCyan);
}

void Overlay::controllerGrid(Grid& g) const {
    title(g, "CONTROLLER");
    put(g, 1, kFirstColumn, "BUTTONS", kRed);
    const auto line = [&](int row, int buttonRow, std::string_view name, std::string_view value) {
        const bool selected = buttonRow == buttonRow_;
        if (selected) bar(g, row, kCyan);
        const std::uint8_t paper = selected ? kCyan : kBlack;
        put(g, row, kFirstColumn + 1, name, selected ? kBlack : kWhite, paper);
        put(g, row, kValueColumn, value, selected ? kBlack : kCyan, paper);
    };
    constexpr int kFirstButtonRow = 2;
    for (std::size_t i = 0; i < buttons_.size() && kFirstButtonRow + static_cast<int>(i) < 20; ++i) {
        const std::optional<KeyRole> role = roleOfButton(buttons_[i].name);
        line(kFirstButtonRow + static_cast<int>(i), static_cast<int>(i), buttons_[i].label,
             role ? kRoleLabels[static_cast<std::size_t>(*role)] : "none");
    }
    line(kFirstButtonRow + static_cast<int>(buttons_.size()), static_cast<int>(buttons_.size()), "Defaults",
         "every button its own");
    // The list has the rows above this one: 13 buttons fill rows 2 to 14, with Defaults on row 15.
    put(g, 16, kFirstColumn, "The stick moves as the D-pad does.", kWhite);
    if (!note_.empty()) put(g, 21, kFirstColumn, note_, kRed);
    put(g, 22, kFirstColumn, "Up/Down choose  Left/Right change", kCyan);
    put(g, 23, kFirstColumn, "PgUp options  " + bindings_.keyOf(KeyRole::Help) + " help  Esc close", kCyan);
}

// An open overlay gives one string for each grid row, empty ones too, so an index is a screen row.
// Colours are left out, and with them the mark of the selected row.
std::vector<std::string> Overlay::textRows() const {
    std::vector<std::string> rows;
    if (!open()) return rows;
    for (const std::vector<Cell>& cells : grid()) {
        std::string text;
        for (const Cell& cell : cells) text += cell.c == '\0' ? ' ' : cell.c;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        rows.push_back(std::move(text));
    }
    return rows;
}

void Overlay::draw(RgbImage& picture) const {
    if (!open() || picture.height != Display::kHeight || picture.width % Display::kWidth != 0) return;
    // In a picture twice Display::kWidth wide this is 2, and overlay pixel x fills picture columns
    // 2x and 2x + 1. The height is never stretched, so a picture of another height is left
    // untouched above.
    const int across = picture.width / Display::kWidth;  // picture pixels an overlay pixel
    const auto set = [&](int x, int y, std::uint8_t colour) {
        for (int i = 0; i < across; ++i)
            picture.pixels[static_cast<std::size_t>(y * picture.width + x * across + i)] = kGamePalette[colour];
    };
    // A black panel over the whole picture, in a double frame: light cyan
    // outside, white inside, as the game's own panels are framed.
    for (int y = 0; y < Display::kHeight; ++y)
        for (int x = 0; x < Display::kWidth; ++x) set(x, y, kBlack);
    // Both lines lie within the outermost cells, which the loop below passes over where they hold
    // no text.
    const auto frame = [&](int inset, std::uint8_t colour) {
        for (int x = inset; x < Display::kWidth - inset; ++x) {
            set(x, inset, colour);
            set(x, Display::kHeight - 1 - inset, colour);
        }
        for (int y = inset; y < Display::kHeight - inset; ++y) {
            set(inset, y, colour);
            set(Display::kWidth - 1 - inset, y, colour);
        }
    };
    frame(1, kCyan);
    frame(4, kWhite);
    const Grid g = grid();
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Cell& cell = g[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const bool inside = row > 0 && row < kGridRows - 1 && column > 0 && column < kColumns - 1;
            // Empty cells inside the frame are still drawn, as blanks in their paper colour; that
            // is how a bar shows where no text stands.
            if (!inside && cell.c == '\0') continue;  // the frame shows there
            const GlyphRows& rows = glyph(static_cast<unsigned char>(cell.c == '\0' ? ' ' : cell.c));
            for (int y = 0; y < kGlyphHeight; ++y)
                for (int x = 0; x < kGlyphWidth; ++x) {
                    // The highest bit of a glyph row is its leftmost pixel.
                    const bool lit = (rows[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
                    set(column * kGlyphWidth + x, row * kGlyphHeight + y, lit ? cell.ink : cell.paper);
                }
        }
}

}  // namespace glacius::host
