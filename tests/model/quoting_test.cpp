// Names in messages: whatever bytes a file's name holds, the message reaches
// a terminal as plain text, never as the terminal's own commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/layered_files.h"
#include "platform/quoting.h"
#include "test_support.h"

namespace glacius::platform {
namespace {

namespace fs = std::filesystem;

// A name that would turn the terminal red, break the line and is no UTF-8.
const std::string kHostile = "red\x1b[31m\nname\xff";
const std::string kEscaped = "red\\x1b[31m\\x0aname\\xff";

bool plainText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c < 127; });
}

TEST(Quoting, ANameIsQuotedWithEveryControlAndBrokenByteEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"game.rec", "\"game.rec\""},
        {kHostile, "\"" + kEscaped + "\""},
        {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
        // A name in any script reads as itself...
        {"/home/jos\xc3\xa9/\xe6\x97\xa5\xe8\xa8\x98", "\"/home/jos\xc3\xa9/\xe6\x97\xa5\xe8\xa8\x98\""},
        // ...but not the C1 controls (U+009B opens a command as ESC [ does),
        // a turn of the text's direction, a line separator, an overlong or
        // cut-off sequence, a surrogate.
        {"a\xc2\x9b"
         "31m",
         "\"a\\xc2\\x9b31m\""},
        {"x\xe2\x80\xaeyz", "\"x\\xe2\\x80\\xaeyz\""},
        {"x\xe2\x80\xa8y", "\"x\\xe2\\x80\\xa8y\""},
        {"\xc0\xaf", "\"\\xc0\\xaf\""},
        {"\xe6\x97", "\"\\xe6\\x97\""},
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
    };
    for (const auto& [name, quoted] : cases) {
        EXPECT_EQ(quotedPath(name), quoted) << quoted;
        // A name that needs no escape stands by itself where it is alone.
        EXPECT_EQ(shownPath(name), quoted.size() == name.size() + 2 ? name : quoted) << quoted;
    }
    // A long name is quoted whole.
    const std::string longName(300, 'n');
    EXPECT_EQ(quotedPath(longName), "\"" + longName + "\"");
    // An excerpt of other text keeps its length, and escapes all that is not ASCII.
    EXPECT_EQ(quotedText("jos\xc3\xa9 and more", 5), "\"jos\\xc3\\xa9...\"");
}

// The failure's message, or "" when `action` did not fail.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& e) {
        return e.what();
    }
    return {};
}

// The model's messages about files name them quoted, escaped.
TEST(Quoting, TheFilesMessagesQuoteTheNamesTheyHold) {
    testing::TemporaryDirectory directory;
    const fs::path hostile = directory.path() / kHostile;
    fs::create_directory(hostile);
    fs::create_directory(hostile / "folder.x");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a file not there", [&] { DirectoryFiles(hostile).open("pingplay.pix"); }},
        {"a folder not there", [&] { DirectoryFiles(hostile / "gone").open("pingplay.pix"); }},
        {"no regular file", [&] { DirectoryFiles(hostile).open("folder.x"); }},
        {"in no folder of several",
         [&] { LayeredFiles(hostile, {directory.path() / ("also" + kHostile)}).open("pingplay.pix"); }},
        {"a file that cannot be written", [&] { AsideFile file(hostile / "gone" / "x.rec"); }},
        {"a write checked before the run", [&] { checkWritable(hostile / "folder.x"); }},
    };
    for (const auto& [what, action] : cases) {
        SCOPED_TRACE(what);
        const std::string message = messageOf(action);
        ASSERT_FALSE(message.empty());
        EXPECT_TRUE(plainText(message)) << message;
        EXPECT_NE(message.find(kEscaped), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace glacius::platform
