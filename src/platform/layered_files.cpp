#include "platform/layered_files.h"

#include <string>
#include <utility>

#include "platform/failure.h"
#include "platform/quoting.h"

namespace glacius::platform {

namespace {

bool missing(const Failure& failure) {
    return failure.number() == errors::kFileNotFound || failure.number() == errors::kPathNotFound;
}

}  // namespace

LayeredFiles::LayeredFiles(std::filesystem::path gameFolder, std::vector<std::filesystem::path> installed,
                           SaveNotice notice)
    : game_(std::move(gameFolder), DiskCalls::system(), std::move(notice)) {
    for (std::filesystem::path& folder : installed) installed_.emplace_back(std::move(folder));
}

std::unique_ptr<FileReader> LayeredFiles::open(std::string_view name) {
    try {
        return game_.open(name);
    } catch (const Failure& inGame) {
        if (!missing(inGame)) throw;
        if (installed_.empty()) throw;
        std::string lookedIn = quotedPath(game_.directory());
        for (DirectoryFiles& folder : installed_) {
            try {
                return folder.open(name);
            } catch (const Failure& inFolder) {
                if (!missing(inFolder)) throw;
            }
            lookedIn += (&folder == &installed_.back() ? " nor in " : ", ") + quotedPath(folder.directory());
        }
        throw Failure(inGame.number(), quotedText(name, std::string_view::npos, true) + " is neither in " + lookedIn);
    }
}

void LayeredFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    game_.writeWhole(name, bytes);
}

}  // namespace glacius::platform
