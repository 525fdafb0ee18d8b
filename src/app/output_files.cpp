#include "app/output_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <optional>
#include <system_error>
#include <utility>

#include "platform/quoting.h"

namespace glacius::app {

namespace {

// Where a name leads: the file a write of it would reach (a symbolic link
// is followed as the writer follows it, also to a file not there yet) and,
// when that file is there, its device and inode.
struct Identity {
    std::filesystem::path place;
#ifdef _WIN32
    // The volume's serial number and the file's index on it.
    std::optional<std::pair<unsigned long, unsigned long long>> node;
#else
    std::optional<std::pair<dev_t, ino_t>> node;
#endif
};

Identity identityOf(const std::filesystem::path& name) {
    std::filesystem::path at = name;
    // A link's own target first: weakly_canonical stops at a link that
    // leads nowhere yet.
    for (int links = 0; links < 40; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error)) || error) break;
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    Identity identity;
    std::error_code error;
    // Absolute first: of a relative name whose first part is not there,
    // weakly_canonical would keep the name as it is.
    const std::filesystem::path absolute = std::filesystem::absolute(at, error).lexically_normal();
    identity.place = std::filesystem::weakly_canonical(absolute, error);
    if (error) identity.place = absolute;
#ifdef _WIN32
    // Opened for no access at all: also a file another program holds open
    // without sharing has an identity.
    const HANDLE file = ::CreateFileW(at.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileInformationByHandle(file, &information))
            identity.node = std::pair(
                information.dwVolumeSerialNumber,
                (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
        ::CloseHandle(file);
    }
#else
    struct stat status {};
    if (::stat(at.c_str(), &status) == 0) identity.node = std::pair(status.st_dev, status.st_ino);
#endif
    return identity;
}

bool same(const Identity& a, const Identity& b) { return (a.node && a.node == b.node) || a.place == b.place; }

struct Output {
    const char* option;
    std::filesystem::path file;
};

}  // namespace

bool outputsStandApart(const Options& options, const std::vector<ReadFile>& read, std::ostream& errors) {
    std::vector<Output> outputs;
    if (options.record) outputs.push_back({"--record", *options.record});
    if (options.audioOut) outputs.push_back({"--audio-out", *options.audioOut});
    for (const Screenshot& shot : options.screenshots) outputs.push_back({"--screenshot", shot.file});
    if (outputs.empty()) return true;

    std::vector<ReadFile> inputs = read;
    if (options.keys) inputs.push_back({*options.keys, "the key script"});
    if (options.replay) inputs.push_back({*options.replay, "the recording it replays"});
    std::vector<Identity> inputIdentities;
    for (const ReadFile& input : inputs) inputIdentities.push_back(identityOf(input.file));

    std::vector<Identity> written;
    for (const Output& output : outputs) {
        const Identity identity = identityOf(output.file);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (!same(identity, inputIdentities[i])) continue;
            errors << "glacius: " << output.option << " " << platform::quotedPath(output.file) << " would write over "
                   << inputs[i].what << ", " << platform::quotedPath(inputs[i].file) << ": give it another name\n";
            return false;
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!same(identity, written[i])) continue;
            errors << "glacius: " << output.option << " " << platform::quotedPath(output.file)
                   << " would write over the file that " << outputs[i].option << " "
                   << platform::quotedPath(outputs[i].file) << " writes: give each its own name\n";
            return false;
        }
        written.push_back(identity);
    }
    return true;
}

}  // namespace glacius::app
