#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/headless/key_script.h"

namespace glacius::platform::headless {
namespace {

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
    const std::vector<ScriptedKey> keys = parseKeyScript(script, "game.keys");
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
            parseKeyScript("# first\n0 Enter\n" + line + "\n4 Esc\n", "my.keys");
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
            parseKeyScript(line, "my.keys");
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

}  // namespace
}  // namespace glacius::platform::headless
