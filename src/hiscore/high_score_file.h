// The high-score file "glacius.hgh": the best score and its three-letter
// name, kept between runs in the game's directory as one record of text with
// CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/files.h"
#include "shell/game_state.h"

namespace glacius {

inline constexpr std::string_view kHighScoreFile = "glacius.hgh";
inline constexpr std::string_view kDefaultBestName = "GLACIUS";

// A failure raised inside the high-score load, from opening the file to
// closing it: the one place where the error trap treats a missing file as
// expected.
class HighScoreLoadFailure : public platform::Failure {
public:
    explicit HighScoreLoadFailure(const platform::Failure& failure) : platform::Failure(failure) {}
};

struct HighScoreRecord {
    float score = 0.0F;
    std::string name;
};

// Reads the first record: a number field, then a text field. Blanks before a
// field are skipped; a number ends at a comma, a blank, CR or LF; a text that
// starts with a double quote runs to the next one (commas allowed), any other
// text to the next comma, CR or LF; after a field, blanks and tabs are
// skipped and one comma or one line end is consumed; a field holds at most
// 255 characters; byte 26 ends the file. A field that starts at the end of
// the file is error 62 (input past end).
// The file is read only as far as these two fields go.
HighScoreRecord readHighScoreRecord(platform::FileReader& file);
HighScoreRecord readHighScoreRecord(std::string_view text);

// Load high scores: slot 1 from the file; an empty name shows as "...".
// Every failure comes out as a HighScoreLoadFailure.
void loadHighScores(GameState& state, platform::Files& files);

// Writes the one-line file "0,"GLACIUS"" and puts that entry into slot 1.
void createHighScoreFile(GameState& state, platform::Files& files);

// Writes slot 1 in two lines: the score's digits, then the name in quotes.
void saveHighScores(const GameState& state, platform::Files& files);

// The score as plain decimal digits, without sign, blank or exponent.
std::string scoreDigits(float score);

}  // namespace glacius
