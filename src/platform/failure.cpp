#include "platform/failure.h"

namespace glacius::platform {

Failure::Failure(int number, const std::string& detail)
    : std::runtime_error("error " + std::to_string(number) + ": " + detail), number_(number) {}

}  // namespace glacius::platform
