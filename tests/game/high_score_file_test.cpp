/*
 * Writes, reads and damages the high score file in a temporary directory and checks the bytes, the
 * values loaded and the error numbers. A new file holds score and name on one line, a saved one on
 * two, and the load has to accept both.
 */
#include <gtest/gtest.h>

#include "hiscore/high_score_file.h"
#include "test_support.h"

namespace glacius {
namespace {

// The order of the members matters: files is built from the path of dir, so dir has to come first.
struct HighScoreDirectory {
    testing::TemporaryDirectory dir;
    platform::DirectoryFiles files{dir.path()};
    GameState state;
};

// Goes full circle: the bytes saved from one state are loaded into a fresh one, which must end up
// with the same score and name.
TEST(HighScoreFile, CreateAndSaveWriteTheirExactBytes) {
    HighScoreDirectory h;
    createHighScoreFile(h.state, h.files);
    EXPECT_EQ(h.files.readText(kHighScoreFile), "0,\"GLACIUS\"\r\n");
    EXPECT_EQ(h.state.hiNames[0], "GLACIUS");
    EXPECT_EQ(h.state.hiScores[0], 0.0F);

    h.state.hiScores[0] = 1519.0F;
    h.state.hiNames[0] = "ABC";
    saveHighScores(h.state, h.files);
    EXPECT_EQ(h.files.readText(kHighScoreFile), "1519\r\n\"ABC\"\r\n");

    GameState next;
    loadHighScores(next, h.files);
    EXPECT_EQ(next.hiScores[0], 1519.0F);
    EXPECT_EQ(next.hiNames[0], "ABC");
}

TEST(HighScoreFile, ReadsBothLayoutsAndHandMadeFiles) {
    const std::tuple<std::string, float, std::string> files[] = {
        {"0,\"GLACIUS\"\r\n", 0.0F, "GLACIUS"},
        {"1519\r\n\"ABC\"\r\n", 1519.0F, "ABC"},
        {"1519,ABC", 1519.0F, "ABC"},                          // no quotes, no line end
        {"0,\"\"\r\n", 0.0F, "..."},                           // an empty name
        {"  250000 , \"A,B\"\r\n", 250000.0F, "A,B"},          // blanks around fields, a comma in quotes
        {"1519\n\"ABC\"\n77\r\n\"XYZ\"\r\n", 1519.0F, "ABC"},  // several records: only the first
        {"12abc,NAME\r\n", 12.0F, "NAME"},                     // a number field is read as far as it is a number
        {"0x1F,HEX\r\n", 0.0F, "HEX"},                         // decimal only
        {"1.5e3,E\r\n", 1500.0F, "E"},
        {"5000000\r\n\"A\"\x1a garbage", 5000000.0F, "A"},
    };
    for (const auto& [text, score, name] : files) {
        HighScoreDirectory h;
        h.files.writeText(kHighScoreFile, text);
        loadHighScores(h.state, h.files);
        EXPECT_EQ(h.state.hiScores[0], score) << text;
        EXPECT_EQ(h.state.hiNames[0], name) << text;
    }
    // The name is 300 letters long behind its score of 1 and is cut to 255.
    EXPECT_EQ(readHighScoreRecord(std::string(300, 'N').insert(0, "1,")).name.size(), 255U);
}

// No value stands for a file that does not exist, an empty text for one that exists without
// content; they give different error numbers. An exception of another type is not caught and fails
// the test.
TEST(HighScoreFile, FailuresInsideTheLoadAreMarkedAsSuch) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, platform::errors::kFileNotFound},
        {"1519\r\n", platform::errors::kInputPastEnd},  // ends before the name
        {"", platform::errors::kInputPastEnd},
        {"1519\x1a\"ABC\"\r\n", platform::errors::kInputPastEnd},  // byte 26 ends the file
        {"1e39,BIG\r\n", platform::errors::kOverflow},
    };
    for (const auto& [text, number] : cases) {
        HighScoreDirectory h;
        if (text) h.files.writeText(kHighScoreFile, *text);
        try {
            loadHighScores(h.state, h.files);
            ADD_FAILURE() << "loaded";
        } catch (const HighScoreLoadFailure& e) {
            EXPECT_EQ(e.number(), number);
        }
    }
}

// The file goes on with x without end after its record, so a load that first read everything would
// never return. The bound of 4096 bytes leaves room for reading in blocks.
TEST(HighScoreFile, TheLoadReadsOnlyAsFarAsItsTwoFields) {
    testing::EndlessFile file("1519,ABC\r\n", 'x');
    GameState state;
    loadHighScores(state, file);
    EXPECT_EQ(state.hiScores[0], 1519.0F);
    EXPECT_EQ(state.hiNames[0], "ABC");
    EXPECT_LE(file.bytesRead, 4096U);
}

// Large scores must come out without exponent or decimal point. 123456792 is a multiple of 8, the
// spacing of single-precision values of that size, so it is held exactly.
TEST(HighScoreFile, ScoresAreWrittenAsTheirWholeDigits) {
    EXPECT_EQ(scoreDigits(0.0F), "0");
    EXPECT_EQ(scoreDigits(1048.0F), "1048");
    EXPECT_EQ(scoreDigits(5000500.0F), "5000500");
    EXPECT_EQ(scoreDigits(16777216.0F + 1.0F), "16777216");  // what a single-precision score holds
    EXPECT_EQ(scoreDigits(123456792.0F), "123456792");
}

}  // namespace
}  // namespace glacius
