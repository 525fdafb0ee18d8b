/*
 * Makes new file objects at each call, over storages that the caller or the place itself keeps;
 * the same pictures serve the player's runs and the replays.
 */
#include "app/page_place.h"

#include <iostream>

#include "app/best_score_files.h"

namespace glacius::app {

std::unique_ptr<platform::Files> PagePlace::playerFiles(std::ostream&) {
    return std::make_unique<BestScoreFiles>(std::make_unique<host::web::WebFiles>(storage_, pageFiles_), std::cerr);
}

std::unique_ptr<platform::Files> PagePlace::replayWork(const Options&, std::ostream&) {
    return std::make_unique<host::web::WebFiles>(replayStorage_, pageFiles_);
}

host::ScreenshotSchedule::Writer PagePlace::screenshotWriter(const std::vector<Screenshot>&, std::ostream& errors) {
    errors << "glacius: the page takes no --screenshot: its toolbar saves the picture\n";
    // An empty writer stands for the refusal, as in NativePlace.
    return {};
}

}  // namespace glacius::app
