#include "shell/sprite_bank.h"

#include "shell/picture_file.h"

namespace glacius {

namespace {

// The solid tiles are filled boxes of one colour, each drawn over the last
// on the same square of the cleared screen.
int tileColour(SpriteName name) {
    switch (name) {
        case SpriteName::tileCyan: return 1;
        case SpriteName::tileWhite: return 3;
        default: return 0;
    }
}

}  // namespace

void SpriteBank::build() {
    platform::Screen& screen = machine_.screen();
    SpriteSheet loaded = SpriteSheet::Tiles;
    // The table is in cut order and each sheet's sprites stand together, so
    // a sheet is loaded when its first sprite comes up. Within one sheet the
    // screen does not change between the cuts.
    for (const SpriteRectangle& r : kSpriteTable) {
        if (r.sheet == SpriteSheet::Play) continue;  // cut on each entry to the play screen
        if (r.sheet == SpriteSheet::Tiles) {
            screen.fillBox(r.x1, r.y1, r.x2, r.y2, tileColour(r.name));
        } else if (r.sheet != loaded) {
            loadPicture(machine_, sheetFile(r.sheet));
            loaded = r.sheet;
        }
        cutFromScreen(r);
    }
}

void SpriteBank::cutPlayScreenSprites() {
    for (const SpriteRectangle& r : kSpriteTable)
        if (r.sheet == SpriteSheet::Play) cutFromScreen(r);
}

void SpriteBank::draw(SpriteName name, int x, int y, platform::DrawAction action) {
    machine_.screen().draw(sprite(name), x, y, action);
}

void SpriteBank::cutFromScreen(const SpriteRectangle& rectangle) {
    sprites_[static_cast<std::size_t>(rectangle.name)] =
        machine_.screen().cut(rectangle.x1, rectangle.y1, rectangle.x2, rectangle.y2);
}

}  // namespace glacius
