/*
 * Saves a picture as a PNG under a free, time-stamped name and answers with a sentence for the
 * player. save makes the folder, tries the names fileName gives until one is free, then writes; a
 * missing folder, one that cannot be made and a PngError all come back as text.
 */
#include "app/hotkey_screenshots.h"

#include <system_error>

#include "formats/png_writer.h"
#include "host/shared/as_seen_picture.h"
#include "platform/quoting.h"

namespace glacius::app {

std::string HotkeyScreenshots::fileName(std::time_t t, int attempt) {
    std::tm local{};
#ifdef _WIN32
    // The two systems' functions take their arguments in opposite order; both fill the caller's
    // own struct.
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("glacius-") + stamp;
    // The first try has no number; the second ends in "-2.png".
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".png";
}

std::string HotkeyScreenshots::save(const platform::RgbImage& picture, std::optional<host::Look> asSeenIn) const {
    if (!folder_) return "no screenshot: no folder for pictures (neither XDG_PICTURES_DIR nor HOME names one)";
    const std::filesystem::path& folder = *folder_;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "no screenshot: cannot make " + platform::quotedPath(folder) + ": " + error.message();
    // Read once, so that all tries share one stamp and only the number changes.
    const std::time_t t = std::time(nullptr);
    std::filesystem::path file;
    // symlink_status looks at a link itself, so even one that points nowhere counts as taken.
    for (int attempt = 1;; ++attempt) {
        file = folder / fileName(t, attempt);
        // A name of its own: never over a file, nor through a link.
        if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found) break;
    }
    try {
        std::optional<std::string> notice;
        if (asSeenIn) {
            // Made and written a row at a time: 1600x1200 is never held whole.
            host::AsSeenRows rows(picture, *asSeenIn);
            notice = formats::writePngRows(file, host::kAsSeenWidth, host::kAsSeenHeight,
                                           [&rows](int y, std::uint32_t* row) { rows.row(y, row); });
        } else {
            notice = formats::writePng(file, picture, host::monitorPixelAspect(picture));
        }
        // A notice does not make the save a failure: the file is there, and the player is told of
        // the doubt.
        return "screenshot saved as " + platform::quotedPath(file.lexically_normal()) +
               (notice ? " (it may not be safe on disk yet)" : "");
    } catch (const formats::PngError& e) {
        return std::string("no screenshot: ") + e.what();
    }
}

}  // namespace glacius::app
