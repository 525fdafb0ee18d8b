#include "app/best_score_files.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "formats/excerpt.h"
#include "hiscore/high_score_file.h"
#include "platform/failure.h"

namespace glacius::app {

namespace {

// The record in `file`, or none when it cannot be read as the game reads it.
std::optional<HighScoreRecord> recordIn(platform::FileReader& file) {
    try {
        return readHighScoreRecord(file);
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
}

std::string told(const HighScoreRecord& record) {
    return scoreDigits(record.score) + " " + formats::quotedExcerpt(record.name);
}

}  // namespace

BestScoreFiles::BestScoreFiles(std::unique_ptr<platform::Files> files, std::ostream& messages, TakeSaveLock lock)
    : files_(std::move(files)), messages_(messages), lock_(std::move(lock)) {}

std::unique_ptr<platform::FileReader> BestScoreFiles::open(std::string_view name) { return files_->open(name); }

void BestScoreFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (name != kHighScoreFile) return files_->writeWhole(name, bytes);
    const std::unique_ptr<SaveLock> held = lock_ ? lock_() : nullptr;
    platform::MemoryReader saving(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::optional<HighScoreRecord> ours = recordIn(saving);
    std::optional<HighScoreRecord> stored;
    if (ours) {
        try {
            stored = recordIn(*files_->open(name));
        } catch (const platform::Failure&) {
            // Not there, or no file that can be read: the save goes on, and
            // fails or succeeds as it always does.
        }
    }
    // Equal scores keep the stored record: a new best score must be higher,
    // as the game itself asks.
    if (!ours || !stored || stored->score < ours->score) return files_->writeWhole(name, bytes);
    if (stored->score == ours->score && stored->name == ours->name) return;  // that record is there already
    messages_ << "glacius: kept the best score " << told(*stored) << " that another run saved; this run's "
              << told(*ours) << " is " << (stored->score > ours->score ? "lower" : "no higher") << "\n";
}

}  // namespace glacius::app
