// The one error type of the machine and the game: a numbered failure, as
// the game's error trap sees it. Platform operations throw it; the game's
// dispatcher catches it once.
#pragma once

#include <stdexcept>
#include <string>

namespace glacius::platform {

// Error numbers that the machine's operations raise.
namespace errors {
inline constexpr int kOutOfData = 4;            // a read past the end of the data list
inline constexpr int kIllegalFunctionCall = 5;  // a drawing outside the screen, a bad argument
inline constexpr int kOverflow = 6;             // a number too large for its variable
inline constexpr int kBadFileName = 52;         // a name that is not a plain file name
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errors

class Failure : public std::runtime_error {
public:
    // `detail` says what failed and where, for the one-line report; the game's
    // own screens show only what the number means.
    Failure(int number, const std::string& detail);

    int number() const noexcept { return number_; }

private:
    int number_;
};

}  // namespace glacius::platform
