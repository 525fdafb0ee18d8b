// A band of rows of a picture, or of the frame made from it.
#pragma once

namespace glacius::host {

// Rows [first, end).
struct RowBand {
    int first = 0;
    int end = 0;

    friend bool operator==(const RowBand&, const RowBand&) = default;
};

}  // namespace glacius::host
