#include <gtest/gtest.h>

#include <algorithm>

#include "formats/key_script.h"
#include "formats/sha256.h"

namespace glacius {
namespace {

namespace scan = platform::scan;
using formats::formatRecording;
using formats::keyName;
using formats::KeyScript;
using formats::KeyScriptError;
using formats::kLongestTime;
using formats::parseKeyName;
using formats::parseScript;
using formats::parseSeconds;
using formats::parseTimeOfDay;
using formats::RecordingHeader;
using formats::RunEnd;
using formats::RunOutcome;
using formats::ScriptedKey;
using formats::StartingFile;
using platform::KeyStroke;
using platform::Nanos;
using platform::seconds;
using platform::TimeOfDay;

TEST(KeyScript, ReadsTimesKeysAndComments) {
    const std::string script =
        "# a whole game\n"
        "\n"
        "0.5 Enter\n"
        "  1 space   # blanks and a comment\n"
        "1.25 A\r\n"
        "2 a\n"
        "3 F10\n"
        "3 f12\n"
        "4 #\n"
        "4 # # the hash key itself\n"
        "5 Up\n"
        "0.1 Esc\n"  // out of order: sorted by time
        "6 BackSpace\n"
        "7 tab";
    const std::vector<ScriptedKey> keys = parseScript(script, "game.keys").keys;
    const std::vector<std::pair<double, KeyStroke>> expected = {
        {0.1, KeyStroke{27, scan::kEsc}},
        {0.5, KeyStroke{13, scan::kEnter}},
        {1.0, KeyStroke{32, scan::kSpace}},
        {1.25, KeyStroke{'A', 0}},
        {2.0, KeyStroke{'a', 0}},
        {3.0, KeyStroke{0, scan::kF10}},
        {3.0, KeyStroke{0, scan::kF12}},
        {4.0, KeyStroke{'#', 0}},
        {4.0, KeyStroke{'#', 0}},
        {5.0, KeyStroke{0, scan::kUp}},
        {6.0, KeyStroke{8, scan::kBackspace}},
        {7.0, KeyStroke{9, scan::kTab}},
    };
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].at, static_cast<Nanos>(expected[i].first * 1e9)) << i;
        EXPECT_EQ(keys[i].stroke, expected[i].second) << i;
    }
    EXPECT_EQ(keys[0].line, 12);
    EXPECT_EQ(keys[1].line, 3);
}

TEST(KeyScript, AMalformedLineIsAnErrorThatNamesItsLine) {
    const std::pair<std::string, std::string> bad[] = {
        {"Enter", "a time and a key"}, {"1.5", "a time and a key"},         {"abc Enter", "not a time"},
        {"-1 Enter", "not a time"},    {"1e3 Enter", "not a time"},         {"1. Enter", "not a time"},
        {".5. Enter", "not a time"},   {"99999999999 Enter", "not a time"}, {"1 Foo", "not a key"},
        {"1 F13", "not a key"},        {"1 \xc3\xa9", "not a key"},         {"1 Enter now", "unexpected \"now\""},
    };
    for (const auto& [line, message] : bad) {
        try {
            parseScript("# first\n0 Enter\n" + line + "\n4 Esc\n", "my.keys");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const KeyScriptError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("my.keys:3: ", 0), 0U) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
    }
}

// A message quotes a short excerpt of the bad token, escaped: one line of
// plain text, whatever the script held.
TEST(KeyScript, AMessageQuotesAShortEscapedExcerpt) {
    const std::pair<std::string, std::string> bad[] = {
        {"1 " + std::string(10 << 20, 'K'), "\"" + std::string(32, 'K') + "...\" is not a key"},
        {std::string("1\0x Enter", 9), "\"1\\x00x\" is not a time"},
        {"1 Enter \x1b[2J\"\\", "unexpected \"\\x1b[2J\\\"\\\\\" after"},
    };
    for (const auto& [line, message] : bad) {
        try {
            parseScript(line, "my.keys");
            ADD_FAILURE() << "accepted";
        } catch (const KeyScriptError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(message), std::string::npos) << what;
            EXPECT_LT(what.size(), 120U);
            EXPECT_TRUE(std::all_of(what.begin(), what.end(), [](char c) { return c >= 32 && c < 127; })) << what;
        }
    }
}

TEST(KeyScript, SecondsAreExact) {
    EXPECT_EQ(parseSeconds("0.1"), 100'000'000);
    EXPECT_EQ(parseSeconds("12.125"), 12'125'000'000);
    EXPECT_EQ(parseSeconds(".5"), 500'000'000);
    EXPECT_EQ(parseSeconds("0.0000000019"), 1);  // finer than a nanosecond is cut off
    EXPECT_EQ(parseSeconds("31622400"), kLongestTime);
    EXPECT_EQ(parseSeconds("31622400.5"), std::nullopt);
    EXPECT_EQ(parseSeconds(""), std::nullopt);
    EXPECT_EQ(parseSeconds("."), std::nullopt);
}

TEST(KeyScript, TimesOfDay) {
    EXPECT_EQ(parseTimeOfDay("07:00:09"), (TimeOfDay{7, 0, 9}));
    EXPECT_EQ(parseTimeOfDay("7:0:9"), (TimeOfDay{7, 0, 9}));
    EXPECT_EQ(parseTimeOfDay("23:59:59"), (TimeOfDay{23, 59, 59}));
    EXPECT_EQ(parseTimeOfDay("12:34:567"), std::nullopt);
    EXPECT_EQ(parseTimeOfDay("12:34"), std::nullopt);
}

TEST(KeyScript, NamesEveryKeyTheMachineCanReceive) {
    const std::pair<const char*, KeyStroke> named[] = {
        {"Home", KeyStroke::extended(scan::kHome)},
        {"end", KeyStroke::extended(scan::kEnd)},
        {"PageUp", KeyStroke::extended(scan::kPageUp)},
        {"pgdn", KeyStroke::extended(scan::kPageDown)},
        {"Ins", KeyStroke::extended(scan::kInsert)},
        {"DELETE", KeyStroke::extended(scan::kDelete)},
        {"Shift+a", KeyStroke{'A', 0}},
        {"shift+Q", KeyStroke{'Q', 0}},
        {"Shift+3", KeyStroke{'#', 0}},
        {"Shift+/", KeyStroke{'?', 0}},
        {"Shift+'", KeyStroke{'"', 0}},
        {"Shift+F1", KeyStroke::extended(scan::kF1)},
        {"SHIFT+tab", KeyStroke{9, scan::kTab}},
        {"0/71", KeyStroke::extended(scan::kHome)},
        {"13/0", KeyStroke{13, 0}},
        {"255/255", KeyStroke{255, 255}},
    };
    for (const auto& [name, stroke] : named) EXPECT_EQ(parseKeyName(name), stroke) << name;
    for (const char* bad : {"Shift+", "Shift+!", "Shift+Shift+a", "Shift+0/71", "256/0", "1/", "/1", "1/2/3", "0071/1"})
        EXPECT_EQ(parseKeyName(bad), std::nullopt) << bad;

    // Every stroke has a name that reads back as it, so a recording can
    // write whatever the keyboard received.
    for (int character = 0; character < 256; ++character) {
        for (int scanCode = 0; scanCode < 256; ++scanCode) {
            const KeyStroke stroke{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)};
            const std::string name = keyName(stroke);
            ASSERT_EQ(parseKeyName(name), stroke) << name;
            ASSERT_EQ(parseScript("1 " + name + " # a comment\n", "t").keys.at(0).stroke, stroke) << name;
        }
    }
}

TEST(KeyScript, AClockLineSetsTheStartAndOldScriptsHaveNone) {
    const KeyScript script = parseScript("# my game\nclock 7:05:09  # early\n1 Space\n", "t");
    EXPECT_EQ(script.clock, (TimeOfDay{7, 5, 9}));
    EXPECT_FALSE(script.recording);
    ASSERT_EQ(script.keys.size(), 1U);
    EXPECT_FALSE(parseScript("1 Space\n", "t").clock);
}

RecordingHeader sampleHeader(StartingFile file, std::optional<RunOutcome> outcome) {
    return RecordingHeader{"glacius 0.1.0", TimeOfDay{23, 59, 1}, std::move(file), std::move(outcome),
                           RunEnd{seconds(90) + 7, false, 1}};
}

// Outcome lines with a best name of every kind of byte: blanks, quotes,
// backslashes, a comment sign, bytes beyond ASCII.
RunOutcome sampleOutcome() {
    return RunOutcome{"340282346638528859811704183484516925440",
                      "0",
                      std::string("A \"#\\\x00\xff  z", 11),
                      1,
                      640,
                      200,
                      std::string(64, 'c')};
}

TEST(KeyScript, ARecordingReadsBackAsItWasWritten) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37));
    const std::vector<ScriptedKey> keys = {
        {1'512'541'667, KeyStroke{32, scan::kSpace}, 0},
        {1'512'541'667, KeyStroke{'#', 0}, 0},  // the same time keeps its order
        {4'000'000'001, KeyStroke::extended(scan::kF10), 0},
        {5'000'000'000, KeyStroke{200, 3}, 0},
        {seconds(90), KeyStroke{'A', 0}, 0},
    };
    const StartingFile files[] = {
        StartingFile{},
        StartingFile{StartingFile::State::Unreadable, 75, {}},
        StartingFile{StartingFile::State::Present, 0, {}},
        StartingFile{StartingFile::State::Present, 0, bytes},
    };
    for (const StartingFile& file : files) {
        for (const bool stopped : {false, true}) {
            for (const std::optional<RunOutcome>& outcome :
                 {std::optional<RunOutcome>(), std::optional(sampleOutcome())}) {
                RecordingHeader header = sampleHeader(file, outcome);
                header.end.stopped = stopped;
                header.end.exitStatus = stopped ? 0 : 1;
                const std::string text = formatRecording(header, keys);
                EXPECT_EQ(text.find(outcome ? "\nrecording 2\n" : "\nrecording 1\n"), text.find('\n')) << text;
                const KeyScript back = parseScript(text, "r");
                ASSERT_TRUE(back.recording) << text;
                EXPECT_EQ(*back.recording, header) << text;
                EXPECT_EQ(back.clock, header.clock);
                ASSERT_EQ(back.keys.size(), keys.size()) << text;
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    EXPECT_EQ(back.keys[i].at, keys[i].at) << text;
                    EXPECT_EQ(back.keys[i].stroke, keys[i].stroke) << text;
                }
            }
        }
    }
}

// A name in an outcome line is one field whatever its bytes, and reads back
// as it was.
TEST(KeyScript, AnOutcomeNameReadsBackAsItWasWritten) {
    std::string every;
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    for (const std::string& name : {std::string(), std::string("ABC"), std::string("a b"), every}) {
        const std::string quoted = formats::quotedName(name);
        EXPECT_EQ(quoted.find_first_of(" \t\r\n"), std::string::npos) << quoted;
        EXPECT_EQ(formats::parseQuotedName(quoted), name) << quoted;
    }
    for (const char* bad : {"ABC", "\"AB", "\"A\"B\"", "\"\\\"", "\"\\x4\"", "\"\\q\""})
        EXPECT_FALSE(formats::parseQuotedName(bad)) << bad;
}

// SHA-256 as sha256sum gives it: across the padding's edges and in pieces.
TEST(KeyScript, TheScreensHashIsSha256) {
    const struct {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000, 'x'), "44f8354494a5ba03ba1792a8d3e9c534c47a9181980fde7a3f44b06ef2ae7c7f"},
    };
    for (const auto& c : cases) {
        formats::Sha256 whole;
        whole.add(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
        EXPECT_EQ(whole.hex(), c.hex) << c.bytes.size();
        formats::Sha256 pieces;
        for (std::size_t at = 0; at < c.bytes.size(); at += 7)
            pieces.add(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()) + at,
                                 std::min<std::size_t>(7, c.bytes.size() - at)));
        EXPECT_EQ(pieces.hex(), c.hex) << c.bytes.size();
    }
}

TEST(KeyScript, ABadRecordingIsAnErrorThatNamesItsLine) {
    const std::string header =
        "recording 1\n"
        "program glacius 0.1.0\n"
        "clock 12:00:00\n"
        "highscore 2\n"
        "highscore-data 0d0a\n";  // lines 1-5
    // Format 2, and its outcome lines (lines 6 to 9 after no key).
    const std::string header2 = "recording 2" + header.substr(header.find('\n'));
    const std::string outcomes =
        "outcome score 1482\noutcome best 0 \"GLACIUS\"\noutcome status 0\noutcome screen 320x200 sha256 " +
        std::string(64, '0') + "\n";
    struct Case {
        std::string text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {header + "1 Space\n2 Esc\n", 8, "cut short: it has no end line"},
        {header2 + "1 Space\n" + outcomes, 11, "cut short: it has no end line"},
        {header + "1 Space\n2 Es", 7, "not a key"},
        {"recording 1\nprogram glacius 0.1.0\nclock 12:00:00\nhighscore 20\nhighscore-data 0d0a", 5,
         "cut short: the recording gives 2 of the high-score file's 20 bytes"},
        {"recording 1\nprogram g\n", 3, "cut short: the recording has no clock line"},
        {"\x7f"
         "ELF\x02\x01\x01\n" +
             header,
         1, "a time and a key"},
        {"recording 1\nprogram glacius 0.1.0\nclock 12:00:00\nhighscore none\nframes 60\n", 5,
         "\"frames\" is not a time in seconds, nor a directive"},
        {header + "2 Space\n1.999999999 Esc\nend 3 stopped\n", 7, "comes before the key above it"},
        {header + "1 Space\nclock 1:00:00\nend 3 stopped\n", 7, "directives stand before the first key"},
        {header + "end 3 stopped\n4 Space\n", 7, "nothing may follow"},
        {header + "5 Space\nend 3 stopped\n", 7, "comes before the last key"},
        {header + "end 3\n", 6, "end SECONDS stopped"},
        {header + "end 3 exit 256\n", 6, "end SECONDS stopped"},
        {"recording 1\nprogram g\nclock 1:2:3\nhighscore 999999999\n", 4, "more than a recording holds"},
        {"recording 1\nprogram g\nclock 1:2:3\nhighscore unreadable 0\n", 4, "error number, 1 to 255"},
        {"recording 1\nprogram g\nclock 1:2:3\nhighscore unreadable 256\n", 4, "error number, 1 to 255"},
        {"recording 1\nprogram g\nclock 1:2:3\nhighscore 3\nhighscore-data 0d0a0a0a\n", 5,
         "more highscore-data than the 3 bytes"},
        {"recording 1\nprogram g\nclock 1:2:3\nhighscore 2\nhighscore-data 0g0a\n", 5, "not a byte in hex"},
        {"recording 1\nprogram g\nclock 1:2:3\nhighscore 2\n1 Space\n", 5, "gives 0 of the high-score"},
        {"recording 1\nprogram g\nhighscore none\n1 Space\n", 4, "no clock line before its first key"},
        {"recording 3\n", 1, "not one this program reads (it reads 1 and 2)"},
        {header + "outcome score 5\nend 3 stopped\n", 6, "format 1 has no outcome lines"},
        {header2 + "1 Space\nend 3 stopped\n", 7, "no \"outcome score\" line before its end"},
        {header2 + outcomes.substr(0, outcomes.rfind("outcome screen")) + "end 3 stopped\n", 9,
         "no \"outcome screen\" line before its end"},
        {header2 + "1 Space\n" + outcomes + "2 Space\nend 3 stopped\n", 11, "keys stand before the outcome lines"},
        {header2 + outcomes + "outcome score 7\nend 3 stopped\n", 10, "a second \"outcome score\" line"},
        {header2 + "outcome best 0 GLACIUS\n", 6, "outcome best DIGITS"},
        {header2 + "outcome best 1e5 \"A\"\n", 6, "outcome best DIGITS"},
        {header2 + "outcome score " + std::string(40, '9') + "\n", 6, "outcome score DIGITS"},
        {header2 + "outcome status 256\n", 6, "outcome status N"},
        {header2 + "outcome screen 320x200 sha256 " + std::string(63, 'a') + "\n", 6, "64 hex digits"},
        {header2 + "outcome screen 320x200 md5 " + std::string(64, 'a') + "\n", 6, "64 hex digits"},
        {header2 + "outcome screen 320 sha256 " + std::string(64, 'a') + "\n", 6, "64 hex digits"},
        {header2 + "outcome\n", 6, "takes what it tells"},
        {"recording 2\nprogram g\nclock 1:2:3\noutcome status 0\n", 4, "no highscore line before its outcome"},
        {"clock 1:2:3\nrecording 1\n", 2, "must be the first directive"},
        {"recording 1\nclock 1:2:3\nclock 1:2:3\n", 3, "a second clock line"},
        {"clock 25:00:00\n", 1, "not a time of day"},
        {"1 Space\nhighscore none\n", 2, "directives stand before the first key"},
        {"highscore none\n1 Space\n", 1, "belongs in a recording"},
        {"end 3 stopped\n", 1, "belongs in a recording"},
    };
    for (const Case& c : cases) {
        try {
            parseScript(c.text, "r.rec");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const KeyScriptError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("r.rec:" + std::to_string(c.line) + ": ", 0), 0U) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    // The same, whole, is a good recording; so is one whose last line lost
    // only its line end, as a text editor may leave it; and one with an
    // outcome line of a kind a later version may add, which is skipped.
    EXPECT_TRUE(parseScript(header + "1 Space\n1 Esc\nend 3 exit 0\n", "r.rec").recording);
    const KeyScript two = parseScript(header2 + "1 Space\n" + outcomes + "outcome frames 179\nend 3 exit 0\n", "r.rec");
    ASSERT_TRUE(two.recording && two.recording->outcome);
    EXPECT_EQ(*two.recording->outcome, (RunOutcome{"1482", "0", "GLACIUS", 0, 320, 200, std::string(64, '0')}));
    const KeyScript noLineEnd = parseScript(header + "1 Space\nend 3 stopped", "r.rec");
    ASSERT_TRUE(noLineEnd.recording);
    EXPECT_TRUE(noLineEnd.recording->end.stopped);
    EXPECT_EQ(noLineEnd.recording->end.at, seconds(3));
}

}  // namespace
}  // namespace glacius
