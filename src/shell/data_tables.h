// The data list: every tune played note by note and every text longer than a
// message, 636 strings in one ordered list with one read position; and the
// seven tables filled from its slices.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glacius {

inline constexpr std::size_t kDataListSize = 636;
extern const std::array<std::string_view, kDataListSize> kDataList;

// Reading the list: set the position to item k, then each read yields the
// next item. Reading past the last item is error 4 (out of data).
class DataList {
public:
    void setReadPosition(std::size_t item) { position_ = item; }
    std::string_view readNext();

private:
    std::size_t position_ = 0;
};

// A table numbered from 1, as the game counts: `tune(1)` is the first entry.
class Table {
public:
    Table() = default;
    explicit Table(std::vector<std::string> entries) : entries_(std::move(entries)) {}

    const std::string& operator()(int entry) const { return entries_.at(static_cast<std::size_t>(entry - 1)); }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<std::string> entries_;
};

// Where each table lies in the list.
struct TableSlice {
    std::size_t firstItem;
    int entries;
};
inline constexpr TableSlice kWhaleStoryLines{0, 4};
inline constexpr TableSlice kSurpriseStoryLines{4, 3};
inline constexpr TableSlice kContactLines{7, 6};
inline constexpr TableSlice kTitleTune{13, 202};
inline constexpr TableSlice kScrollLines{215, 24};
inline constexpr TableSlice kScrollTune{239, 222};
inline constexpr TableSlice kIntroTune{461, 175};

// Sets the read position to the slice's first item and reads its entries.
Table fillTable(DataList& list, TableSlice slice);

// The tables the game fills from the list.
struct DataTables {
    Table introTune;
    Table titleTune;
    Table scrollTune;
    Table scrollLines;
    Table whaleStoryLines;
    Table surpriseStoryLines;
    Table contactLines;
};

}  // namespace glacius
