// The manual page and --help against the program's own list of options: an
// option added to the program and left out of either, or one that is gone but
// still described, fails here. Both also name every key a player presses.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "binary_run.h"
#include "test_support.h"

namespace glacius::app {
namespace {

// "--clock HH:MM:SS", or "--headless" for an option without a value.
using OptionEntries = std::set<std::string>;

OptionEntries tableEntries() {
    OptionEntries entries;
    for (const OptionName& option : optionNames())
        entries.insert(option.value.empty() ? std::string(option.name)
                                            : std::string(option.name) + " " + std::string(option.value));
    return entries;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A roff macro line as it prints: `.BI \-\-clock " HH:MM:SS"` is
// "--clock HH:MM:SS" (the macros that alternate fonts join their arguments).
std::string printedArguments(const std::string& line) {
    std::string out;
    bool quoted = false;
    std::size_t i = line.find(' ');
    if (i == std::string::npos) return out;
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
        } else if (c == '\\' && i + 1 < line.size()) {
            out += line[++i];  // \- is a minus sign, \e a backslash
        } else {
            out += c;
        }
    }
    return out;
}

// "--help, -h" gives "--help" and "-h".
void addEntries(const std::string& tag, OptionEntries& entries) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = tag.find(", ", start);
        entries.insert(tag.substr(start, comma - start));
        if (comma == std::string::npos) return;
        start = comma + 2;
    }
}

struct ManualPage {
    std::vector<std::string> sections;  // in order
    std::string date;                   // the .TH line's
    OptionEntries options;              // the tags of OPTIONS
    std::string text;                   // the whole page, minus signs unescaped
    std::string keys;                   // the KEYS section, as text
};

ManualPage readManualPage() {
    ManualPage page;
    page.text = testing::fileText(GLACIUS_MANUAL_PAGE);
    const std::vector<std::string> all = lines(page.text);
    std::string section;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& line = all[i];
        if (line.rfind(".TH ", 0) == 0) {
            static const std::regex th(R"re(^\.TH \S+ \S+ "([^"]*)")re");
            std::smatch match;
            if (std::regex_search(line, match, th)) page.date = match[1];
        } else if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
            std::erase(section, '"');
            page.sections.push_back(section);
        } else if (section == "OPTIONS" && line.rfind(".TP", 0) == 0 && i + 1 < all.size()) {
            addEntries(printedArguments(all[i + 1]), page.options);
        }
        if (section == "KEYS") page.keys += (line.starts_with(".") ? printedArguments(line) : line) + "\n";
    }
    page.text = std::regex_replace(page.text, std::regex(R"(\\-)"), "-");
    return page;
}

TEST(ManualPage, DescribesEveryOptionAndNoOther) {
    const ManualPage page = readManualPage();
    EXPECT_EQ(page.options, tableEntries());

    // Elsewhere on the page (the text of other options, the examples) no
    // option is named that the program does not take.
    static const std::regex named(R"((^|[^\w-])(--[a-z][a-z-]*))");
    const OptionEntries table = tableEntries();
    std::set<std::string> names;
    for (const OptionName& option : optionNames()) names.insert(std::string(option.name));
    for (auto it = std::sregex_iterator(page.text.begin(), page.text.end(), named); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(names.contains((*it)[2])) << "the manual names " << (*it)[2];
}

TEST(ManualPage, HasTheSectionsInOrderAndADate) {
    const ManualPage page = readManualPage();
    const std::vector<std::string> wanted = {"NAME",  "SYNOPSIS",    "DESCRIPTION", "HOW TO PLAY", "OPTIONS", "KEYS",
                                             "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES",    "SEE ALSO"};
    std::size_t next = 0;
    for (const std::string& section : page.sections)
        if (next < wanted.size() && section == wanted[next]) ++next;
    EXPECT_EQ(next, wanted.size()) << "missing or out of order: " << (next < wanted.size() ? wanted[next] : "");
    EXPECT_TRUE(std::regex_match(page.date, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << page.date;
}

TEST(HelpText, ListsEveryOptionAndNoOther) {
    testing::TemporaryDirectory directory;
    const testing::BinaryRun help = testing::runGlacius(directory.path(), {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    // An option's line: two blanks, its names, its value, two blanks or the
    // end of the line ("  --clock HH:MM:SS       the time of day ...").
    static const std::regex optionLine(R"(^  (-{1,2}[a-z][a-z-]*(?:, -{1,2}[a-z][a-z-]*)*)(?: (\S+))?(?:  |$))");
    OptionEntries listed;
    for (const std::string& line : lines(help.out)) {
        std::smatch match;
        if (!std::regex_search(line, match, optionLine)) continue;
        OptionEntries names;
        addEntries(match[1], names);
        for (const std::string& name : names) listed.insert(match[2].matched ? name + " " + match[2].str() : name);
    }
    EXPECT_EQ(listed, tableEntries());
}

// The keys the game reads (the machine's own) and the window's own keys.
const std::vector<std::string>& playersKeys() {
    static const std::vector<std::string> keys = {"Space", "Enter", "Esc", "F",         "Y",  "N",  "Up",  "Down",
                                                  "Left",  "Right", "F10", "Backspace", "F1", "F2", "F12", "Alt+Enter"};
    return keys;
}

// The players' keys that `text` never names as a word of its own ("Enter"
// in "Alt+Enter" does not count).
std::vector<std::string> keysNotNamed(const std::string& text) {
    std::vector<std::string> missing;
    for (const std::string& key : playersKeys()) {
        const std::regex word("(^|[^\\w+])" + std::regex_replace(key, std::regex(R"(\+)"), R"(\+)") + "([^\\w+]|$)");
        if (!std::regex_search(text, word)) missing.push_back(key);
    }
    return missing;
}

TEST(KeysListed, InHelpAndInTheManualPage) {
    testing::TemporaryDirectory directory;
    const testing::BinaryRun help = testing::runGlacius(directory.path(), {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(keysNotNamed(help.out), std::vector<std::string>{}) << "--help";
    EXPECT_EQ(keysNotNamed(readManualPage().keys), std::vector<std::string>{}) << "the manual page's KEYS";
}

// The table says which options take a value; the parser must agree.
TEST(CommandLine, TakesAValueExactlyWhereTheTableSaysSo) {
    for (const OptionName& option : optionNames()) {
        const std::string name(option.name);
        if (option.value.empty() && name.rfind("--", 0) != 0) {
            EXPECT_NO_THROW(parseCommandLine({name})) << name;  // -h: only long options take "=VALUE"
            continue;
        }
        try {
            parseCommandLine({option.value.empty() ? name + "=x" : name});
            ADD_FAILURE() << name << " was read";
        } catch (const CommandLineError& e) {
            const std::string wanted = option.value.empty() ? "takes no value" : "needs a value";
            EXPECT_NE(std::string(e.what()).find(wanted), std::string::npos) << name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace glacius::app
