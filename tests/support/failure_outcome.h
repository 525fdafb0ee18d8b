// What an action that may fail with one of the game's numbered errors came
// to: for the tests of the file layer, on every system.
#pragma once

#include <functional>
#include <string>

#include "platform/failure.h"

namespace glacius::testing {

// The error number of a failed action (0 when it did not fail), and its message.
struct Outcome {
    int number = 0;
    std::string message;
};

inline Outcome outcomeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Failure& e) {
        return {e.number(), e.what()};
    }
    return {};
}

}  // namespace glacius::testing
