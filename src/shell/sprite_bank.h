// The sprite bank: the game's 86 named images, cut from the screen. Every
// screen of the game is built from pictures, these sprites, boxes, pixels and
// text; nothing is drawn from any other source.
#pragma once

#include <array>

#include "platform/display.h"
#include "platform/machine.h"
#include "shell/sprite_table.h"

namespace glacius {

class SpriteBank {
public:
    explicit SpriteBank(platform::Machine& machine) : machine_(machine) {}
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;

    // Cuts the 84 sprites of the start-up, in the table's order: the three
    // solid tiles from the cleared screen, then the sheets "pingmove.pix",
    // "pingwale.pix", "pingsurp.pix" and "pingfrom.pix", each loaded over the
    // last. Expects the graphics mode with the display off and leaves the
    // display as it found it, with "pingfrom.pix" in video memory.
    void build();

    // Cuts `bonusBarBlock` and `bonusBarBackground` from the screen as it
    // stands: the play picture just shown on an entry from the title. A
    // story's reload of the play picture does not call this, so the bar's
    // sprites stay those of the entry.
    void cutPlayScreenSprites();

    // Draws the sprite with its top-left pixel at (x, y).
    void draw(SpriteName name, int x, int y, platform::DrawAction action = platform::DrawAction::Copy);

    // The sprite as last cut; empty (0x0) until then.
    const platform::Sprite& sprite(SpriteName name) const { return sprites_[static_cast<std::size_t>(name)]; }

private:
    void cutFromScreen(const SpriteRectangle& rectangle);

    platform::Machine& machine_;
    std::array<platform::Sprite, kSpriteCount> sprites_{};
};

}  // namespace glacius
