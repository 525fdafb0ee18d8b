// The help and options overlay that the window and the page draw over the
// game: the keys of the screen in view and the rules in short pages (F1),
// and the player's options (F2). It is drawn into the game's 320x200 picture
// before the picture is enlarged, in the game's own font and its four
// colours, inside a double frame like the game's panels; so every look of
// the window (sharp, pixel-perfect, CRT) draws it as it draws the game.
//
// The overlay is a model the host feeds with keys: it knows nothing of the
// window or the page. While it is open the host holds the game still and
// gives it no key; a change of an option is the host's to apply at once
// (Result::optionsChanged) and to remember.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/key_bindings.h"
#include "host/shared/player_options.h"
#include "platform/display.h"

namespace glacius::host {

using namespace platform;

// A page of help: its title and its lines. A line "key\tmeaning" shows the
// key in a column of its own, the meaning beside it; lines too long for the
// frame wrap at a blank, and a page too long for it goes on on the next.
struct HelpPage {
    std::string title;
    std::vector<std::string> lines;
};

// A key as the overlay takes it.
struct OverlayKey {
    enum class Move { None, Up, Down, Left, Right, Enter, Esc, PageUp, PageDown };
    Move move = Move::None;
    // The host's name for the key, modifiers included ("Alt+Return"): what a
    // role is given.
    std::string name;
};

// A controller's button as the options show it: the host's own name for it
// (as glacius.conf's `button_<name>` has it), a name for the player, and the
// role it has by default (none: it gives nothing).
struct OverlayButton {
    std::string name;
    std::string label;
    std::optional<KeyRole> role;
};

// One cell of the overlay's grid of 40 by 25: its character ('\0': nothing
// drawn there, the frame shows) and its colours.
struct OverlayCell {
    char c = '\0';
    std::uint8_t ink = 3;
    std::uint8_t paper = 0;
};

class Overlay {
public:
    // The options have a second page, the controller's buttons, where the
    // host has controllers (PgDn and PgUp go from one page to the other).
    enum class View { Closed, Help, Options, Controller };
    // The rows of the options view, top to bottom.
    enum class Row { Volume, Mute, Look, Fullscreen, Screenshot, FirstKey };
    static constexpr int kRows = static_cast<int>(Row::FirstKey) + static_cast<int>(kKeyRoles) + 1;  // + defaults

    // Gives the help pages when the help opens: first the keys of the screen
    // in view, then the rules.
    // `keys`: the key that gives each role now.
    using HelpSource = std::function<std::vector<HelpPage>(const KeyBindings& keys)>;

    Overlay(KeyBindings bindings, PlayerOptions options, HelpSource help);

    View view() const { return view_; }
    bool open() const { return view_ != View::Closed; }
    // Either page of the options.
    bool inOptions() const { return view_ == View::Options || view_ == View::Controller; }

    void showHelp();
    void showOptions();
    // The controller's page, when the host gave its buttons.
    void showController();

    // The buttons of the host's controllers, in the order the controller's
    // page shows them; without them (the page has no controllers) the
    // options have no controller's page.
    void useButtons(std::vector<OverlayButton> buttons) { buttons_ = std::move(buttons); }
    bool hasController() const { return !buttons_.empty(); }
    // The role the button (by its name) has now, as the options give it.
    std::optional<KeyRole> roleOfButton(std::string_view name) const;
    void close() { view_ = View::Closed; }

    struct Result {
        bool redraw = false;          // the overlay looks different
        bool optionsChanged = false;  // options() changed: apply and remember them
    };
    // A key pressed while the overlay is open; the role that `key` gives
    // toggles the views (the help key, the options key).
    Result press(const OverlayKey& key);

    // The options as they stand (the keys as the bindings give them).
    const PlayerOptions& options() const { return options_; }
    const KeyBindings& bindings() const { return bindings_; }
    // The host changed an option itself (Alt+Enter, say).
    void setOptions(const PlayerOptions& options) { options_ = options; }
    // The same, with the keys as the host's bindings now give them.
    void setOptions(const PlayerOptions& options, const KeyBindings& bindings) {
        bindings_ = bindings;
        options_ = options;
        options_.keys = bindings_.keys();
    }

    // Draws the overlay over `picture` (320x200, or 640x200 in the
    // 80-column text mode, each overlay pixel then two wide). Closed, it
    // draws nothing.
    void draw(RgbImage& picture) const;

    // What the view shows as text, row by row (25 rows of 40 cells): for
    // tests and for a reader of the screen.
    std::vector<std::string> textRows() const;

    // The help's pages as laid out in the frame.
    int helpPageCount() const { return static_cast<int>(laidOut_.size()); }
    int helpPage() const { return page_; }
    int selectedRow() const { return row_; }
    bool waitingForKey() const { return capturing_; }

private:
    using Cell = OverlayCell;
    using Grid = std::vector<std::vector<Cell>>;  // 25 rows of 40

    Result pressHelp(const OverlayKey& key);
    Result pressOptions(const OverlayKey& key);
    Result pressController(const OverlayKey& key);
    Result changeButton(int step);
    Result change(int step);
    Result giveKey(const OverlayKey& key);
    Grid grid() const;
    void helpGrid(Grid& g) const;
    void optionsGrid(Grid& g) const;
    void controllerGrid(Grid& g) const;
    void layOut(const std::vector<HelpPage>& pages);

    KeyBindings bindings_;
    PlayerOptions options_;
    HelpSource help_;
    View view_ = View::Closed;
    std::vector<HelpPage> laidOut_;  // pages of at most the frame's rows
    int page_ = 0;
    int row_ = 0;
    std::vector<OverlayButton> buttons_;
    int buttonRow_ = 0;  // the controller's page's row: a button, or the defaults after the last
    bool capturing_ = false;
    std::string note_;  // a word to the player under the options
};

}  // namespace glacius::host
