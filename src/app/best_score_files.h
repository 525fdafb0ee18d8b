// The player's files as runs side by side share them (two windows, a window
// and a replay, two tabs of the page). Each run reads the best score once,
// at its start, and the game's view of it stays as it read it; but a save of
// glacius.hgh never replaces a record that holds a higher score, or an equal
// one, which another run has stored since: that record stays, and the
// player is told. The game never knows: its save went as it always does.
//
// The record on disk is read again when the game saves, and compared and
// replaced under a lock that every run saving in the same place takes, so
// that two saves at once cannot both find the older record. A record that
// cannot be read (missing, damaged) is replaced as always.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string_view>

#include "platform/files.h"

namespace glacius::app {

// Held while a save compares and replaces; another run's save waits for it.
class SaveLock {
public:
    virtual ~SaveLock() = default;
};

// Takes the lock; null when the place has none to take (the page, whose
// save is one step of the tab).
using TakeSaveLock = std::function<std::unique_ptr<SaveLock>()>;

class BestScoreFiles final : public platform::Files {
public:
    // `messages` outlives the files.
    BestScoreFiles(std::unique_ptr<platform::Files> files, std::ostream& messages, TakeSaveLock lock = {});

    std::unique_ptr<platform::FileReader> open(std::string_view name) override;
    void writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;

private:
    std::unique_ptr<platform::Files> files_;
    std::ostream& messages_;
    TakeSaveLock lock_;
};

}  // namespace glacius::app
