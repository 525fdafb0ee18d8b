// The name entry: three letters typed onto the dots of the high-score panel.
#include <string>

#include "hiscore/game_over.h"

namespace glacius {

namespace {

constexpr int kNameRow = 15;
constexpr int kNameLength = 3;

// The column of letter `letterNo`: 19, 21, 23, under the three dots.
int letterColumn(int letterNo) { return 2 * letterNo + 17; }

}  // namespace

void nameEntry(Game& game) {
    GameState& s = game.state;
    platform::Screen& screen = game.machine.screen();
    platform::Keyboard& keys = game.machine.keyboard();

    // Keys typed during the tunes and the panels are lost.
    keys.emptyBuffer();
    screen.locate(kNameRow, letterColumn(1));
    screen.print(". . .", true);
    s.letterNo = 1;
    while (s.letterNo <= kNameLength) {
        std::string& letter = s.nameLetters[static_cast<std::size_t>(s.letterNo - 1)];
        do {
            letter = keys.readKey();
        } while (letter.empty());

        if (letter == "\b") {
            // The last letter goes and its dot comes back; before the first
            // letter there is nothing to take back.
            if (s.letterNo > 1) {
                --s.letterNo;
                screen.locate(kNameRow, letterColumn(s.letterNo));
                screen.print(".", true);
            }
            continue;
        }
        // Compared as text by character codes: this takes A..Z, [ \ ] ^ _,
        // the back-quote and a..z, and drops digits, blanks, Enter, Esc and
        // every two-character key (they start with code 0).
        if (letter < "A" || letter > "z") continue;

        screen.locate(kNameRow, letterColumn(s.letterNo));
        // Clearing bit 5 makes small letters capitals and the back-quote the
        // at sign; the capitals and [ \ ] ^ _ stay as they are.
        letter = std::string(1, static_cast<char>(static_cast<unsigned char>(letter[0]) & 223));
        screen.print(letter + " ", false);
        // The third letter ends the entry at once: it cannot be taken back.
        ++s.letterNo;
    }
    s.newName = s.nameLetters[0] + s.nameLetters[1] + s.nameLetters[2];
}

}  // namespace glacius
