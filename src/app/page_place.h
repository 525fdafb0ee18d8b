// Where the page's runs keep their files: the player's best score in the
// browser's storage, shared with the page's other tabs (best_score_files.h:
// the stored record is read again before a save), a replay's in memory; the pictures come with the page.
// Every run is recorded, so that the page can save it at any moment; there
// are no screenshots at given times (the page's toolbar takes them).
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "app/run.h"
#include "host/web/web_files.h"
#include "platform/files.h"

namespace glacius::app {

class PagePlace final : public RunPlace {
public:
    // `storage` and `pageFiles` (the pictures) outlive the place.
    PagePlace(host::web::Storage& storage, platform::DirectoryFiles& pageFiles)
        : storage_(storage), pageFiles_(pageFiles) {}

    std::unique_ptr<platform::Files> playerFiles(std::ostream& errors) override;
    std::unique_ptr<platform::Files> replayWork(const Options& options, std::ostream& errors) override;
    host::ScreenshotSchedule::Writer screenshotWriter(const std::vector<Screenshot>& shots,
                                                      std::ostream& errors) override;
    bool recordsEveryRun() const override { return true; }

private:
    host::web::Storage& storage_;
    platform::DirectoryFiles& pageFiles_;
    host::web::MemoryStorage replayStorage_;
};

}  // namespace glacius::app
