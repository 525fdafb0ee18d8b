/*
 * Fills tables from named slices of one data list and checks their sizes, selected entries and
 * exact text lengths. Table entries count from 1. The last test sets the read position itself and
 * shows that the list fails with an error number once its items are used up.
 */
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "shell/data_tables.h"

namespace glacius {
namespace {

TEST(DataList, TablesAreFilledFromTheirSlices) {
    DataList list;
    const Table titleTune = fillTable(list, kTitleTune);
    const Table scrollTune = fillTable(list, kScrollTune);
    const Table introTune = fillTable(list, kIntroTune);
    const Table contactLines = fillTable(list, kContactLines);
    EXPECT_EQ(titleTune.size(), 202);
    EXPECT_EQ(scrollTune.size(), 222);
    EXPECT_EQ(introTune.size(), 175);

    // The first and last entries of the three tunes are included, so a slice that starts or ends
    // one item off is noticed.
    const std::tuple<const Table*, int, std::string> entries[] = {
        {&titleTune, 1, "mso4t200l16c"},
        {&titleTune, 14, "o4d"},
        {&titleTune, 60, "c"},
        {&titleTune, 63, "p7"},
        {&titleTune, 189, "t255l64mlo4c"},
        {&titleTune, 201, "c4"},
        {&titleTune, 202, "p60"},
        {&scrollTune, 1, "t172msl16o3c"},
        {&scrollTune, 30, "p16"},
        {&scrollTune, 31, "o3c"},
        {&scrollTune, 192, "p16"},
        {&scrollTune, 193, "o4c"},
        {&scrollTune, 222, "o3g"},
        {&introTune, 1, "t255l51mlo4d"},
        {&introTune, 17, "p32"},
        {&introTune, 174, "o3g"},
        {&introTune, 175, "p32"},
        {&contactLines, 1, "Please report to;"},
        {&contactLines, 2, ""},
        {&contactLines, 3, "ERK-Software"},
    };
    for (const auto& [table, entry, text] : entries) EXPECT_EQ((*table)(entry), text) << "entry " << entry;
}

TEST(DataList, TextsHaveTheirExactLengths) {
    DataList list;
    const Table scrollLines = fillTable(list, kScrollLines);
    ASSERT_EQ(scrollLines.size(), 24);
    for (int i = 1; i <= 24; ++i) {
        // The length counts the closing blank, which is part of the text and must not be trimmed
        // from the data.
        EXPECT_EQ(scrollLines(i).size(), 27U) << i;
        EXPECT_EQ(scrollLines(i).back(), ' ') << i;
    }
    EXPECT_EQ(scrollLines(1), "Thanks for playing GLACIUS ");
    EXPECT_EQ(scrollLines(24), "-Ding- ... beep ... beep . ");

    const Table whale = fillTable(list, kWhaleStoryLines);
    const Table surprise = fillTable(list, kSurpriseStoryLines);
    const std::size_t lengths[] = {39, 39, 39, 40, 39, 40, 37};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(whale(i).size(), lengths[i - 1]);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(surprise(i).size(), lengths[i + 3]);
    EXPECT_EQ(fillTable(list, kWhaleStoryLines)(4), whale(4));  // filled again: the same lines
}

TEST(DataList, NoReadBeyondTheLastItem) {
    DataList list;
    // Position 635 is the last item. Reading it moves the position on, so the next read has
    // nothing left and must throw.
    list.setReadPosition(635);
    EXPECT_EQ(list.readNext(), "p32");
    try {
        (void)list.readNext();
        ADD_FAILURE() << "read past the end";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.number(), platform::errors::kOutOfData);
    }
}

}  // namespace
}  // namespace glacius
