#include "app/game_folders.h"

#ifdef _WIN32
// windows.h first: the others need its definitions.
#include <windows.h>
//
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/layered_files.h"
#include "platform/quoting.h"

#ifndef GLACIUS_SHARE_FROM_PROGRAM
#define GLACIUS_SHARE_FROM_PROGRAM "../share/glacius"
#endif
#ifndef GLACIUS_SHARE_FOLDER
#define GLACIUS_SHARE_FOLDER "/usr/local/share/glacius"
#endif

namespace glacius::app {

const char* const kPictureFiles[6] = {"pingmove.pix", "pingwale.pix", "pingsurp.pix",
                                      "pingfrom.pix", "pingtitl.pix", "pingplay.pix"};

namespace {

bool holdsThePictures(const std::filesystem::path& folder) {
    for (const char* name : kPictureFiles) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(folder / name, ec)) return false;
    }
    return true;
}

[[maybe_unused]] std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// Relative values are not to be used, so says the convention for these
// variables; an empty one counts as unset.
bool absolute(const std::optional<std::string>& value) {
    return value && !value->empty() && std::filesystem::path(*value).is_absolute();
}

std::optional<std::filesystem::path> configHome(const FolderEnvironment& environment) {
    if (absolute(environment.xdgConfigHome)) return std::filesystem::path(*environment.xdgConfigHome);
    if (absolute(environment.home)) return std::filesystem::path(*environment.home) / ".config";
    return std::nullopt;
}

// A value of user-dirs.dirs, or of the variable: "$HOME/Pictures" or an
// absolute path, in double quotes in the file.
std::optional<std::filesystem::path> userDir(std::string value, const std::optional<std::string>& home) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
        if (!absolute(home)) return std::nullopt;
        value = *home + value.substr(5);
    }
    const std::filesystem::path folder = std::filesystem::path(value).lexically_normal();
    if (!folder.is_absolute()) return std::nullopt;
    if (home && (folder / "") == (std::filesystem::path(*home).lexically_normal() / "")) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> picturesFromUserDirs(const std::string& text,
                                                          const std::optional<std::string>& home) {
    std::istringstream in(text);
    std::string line;
    std::optional<std::filesystem::path> found;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(first, key.size(), key) != 0) continue;
        std::string value = line.substr(first + key.size());
        value.erase(value.find_last_not_of(" \t\r") + 1);
        found = userDir(value, home);  // the last one counts
    }
    return found;
}

[[maybe_unused]] std::optional<std::string> smallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

#ifdef _WIN32

std::optional<std::filesystem::path> knownFolder(const KNOWNFOLDERID& id) {
    wchar_t* found = nullptr;
    std::optional<std::filesystem::path> folder;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found) == S_OK && found != nullptr && *found != 0)
        folder = std::filesystem::path(found);
    ::CoTaskMemFree(found);
    return folder;
}

// The folder of glacius.exe, however long its name.
std::optional<std::filesystem::path> programFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

#endif

}  // namespace

FolderEnvironment currentFolderEnvironment() {
#ifdef _WIN32
    FolderEnvironment environment;
    std::error_code ec;
    environment.current = std::filesystem::current_path(ec);
    if (ec) environment.current = ".";
    environment.applicationData = knownFolder(FOLDERID_RoamingAppData);
    environment.knownPictures = knownFolder(FOLDERID_Pictures);
    if (const auto program = programFolder()) environment.shareFolders.push_back(program->lexically_normal());
    return environment;
#else
    FolderEnvironment environment;
    std::error_code ec;
    environment.current = std::filesystem::current_path(ec);
    if (ec) environment.current = ".";
    environment.xdgDataHome = variable("XDG_DATA_HOME");
    environment.home = variable("HOME");
    if (!environment.home || environment.home->empty()) {
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
            environment.home = std::string(user->pw_dir);
    }
    environment.xdgConfigHome = variable("XDG_CONFIG_HOME");
    environment.xdgPicturesDir = variable("XDG_PICTURES_DIR");
    if (const auto config = configHome(environment)) environment.userDirs = smallFile(*config / "user-dirs.dirs");
    const auto add = [&environment](const std::filesystem::path& folder) {
        const std::filesystem::path normal = folder.lexically_normal();
        for (const std::filesystem::path& known : environment.shareFolders)
            if (known == normal) return;
        environment.shareFolders.push_back(normal);
    };
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) add(program.parent_path() / GLACIUS_SHARE_FROM_PROGRAM);
    add(GLACIUS_SHARE_FOLDER);
    if (!ec) add(program.parent_path());
    return environment;
#endif
}

GameFolders chooseGameFolders(const FolderEnvironment& environment) {
    GameFolders folders;
    if (holdsThePictures(environment.current)) {
        folders.game = environment.current;
        folders.inCurrentFolder = true;
        return folders;
    }
    if (environment.applicationData)
        folders.game = *environment.applicationData / "glacius";
    else if (absolute(environment.xdgDataHome))
        folders.game = std::filesystem::path(*environment.xdgDataHome) / "glacius";
    else if (absolute(environment.home))
        folders.game = std::filesystem::path(*environment.home) / ".local/share/glacius";
    else
        throw std::runtime_error(
            "no folder to keep the best score in: neither XDG_DATA_HOME nor HOME names one (or start glacius in a "
            "folder that holds the pictures)");
    folders.game = folders.game.lexically_normal();
    for (const std::filesystem::path& share : environment.shareFolders) {
        if (holdsThePictures(share)) {
            folders.pictures = share;
            break;
        }
    }
    return folders;
}

std::optional<std::filesystem::path> settingsFile(const FolderEnvironment& environment) {
    if (environment.applicationData)
        return (*environment.applicationData / "glacius" / "glacius.conf").lexically_normal();
    const auto config = configHome(environment);
    if (!config) return std::nullopt;
    return (*config / "glacius" / "glacius.conf").lexically_normal();
}

std::optional<std::filesystem::path> picturesFolder(const FolderEnvironment& environment) {
    if (environment.knownPictures) return environment.knownPictures->lexically_normal();
    if (environment.xdgPicturesDir && !environment.xdgPicturesDir->empty())
        if (auto folder = userDir(*environment.xdgPicturesDir, environment.home)) return folder;
    if (environment.userDirs)
        if (auto folder = picturesFromUserDirs(*environment.userDirs, environment.home)) return folder;
    if (!absolute(environment.home)) return std::nullopt;
    return (std::filesystem::path(*environment.home) / "Pictures").lexically_normal();
}

std::optional<std::filesystem::path> screenshotFolder(const FolderEnvironment& environment) {
    const auto pictures = picturesFolder(environment);
    if (!pictures) return std::nullopt;
    return *pictures / "glacius";
}

void makeGameFolder(const GameFolders& folders) {
#ifdef _WIN32
    // The folders under the user's profile are the user's alone already.
    std::error_code made;
    std::filesystem::create_directories(folders.game, made);
    if (made)
        throw std::runtime_error("cannot make the game folder " + platform::quotedPath(folders.game) + ": " +
                                 made.message());
#else
    std::filesystem::path made;
    for (const std::filesystem::path& part : folders.game) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
        throw std::runtime_error("cannot make the game folder " + platform::quotedPath(made) + ": " +
                                 std::strerror(errno));
    }
#endif
    std::error_code ec;
    if (!std::filesystem::is_directory(folders.game, ec))
        throw std::runtime_error("cannot use the game folder " + platform::quotedPath(folders.game) +
                                 ": it is not a folder");
}

std::unique_ptr<platform::Files> openGameFiles(const GameFolders& folders) {
    std::vector<std::filesystem::path> installed;
    if (folders.pictures) installed.push_back(*folders.pictures);
    return std::make_unique<platform::LayeredFiles>(folders.game, std::move(installed), sayOnStderr);
}

void sayOnStderr(const std::string& message) { std::cerr << "glacius: " << message << "\n"; }

std::unique_ptr<platform::Files> prepareGameFiles(std::ostream& errors, GameFolders* chosen) {
    try {
        const GameFolders folders = chooseGameFolders(currentFolderEnvironment());
        makeGameFolder(folders);
        if (chosen != nullptr) *chosen = folders;
        return openGameFiles(folders);
    } catch (const std::runtime_error& e) {
        errors << "glacius: " << e.what() << "\n";
        return nullptr;
    }
}

void describeGameFolders(const GameFolders& folders, const FolderEnvironment& environment, std::ostream& out) {
    if (folders.inCurrentFolder) {
        out << "game folder: " << platform::shownPath(folders.game) << " (the pictures and glacius.hgh)\n";
    } else {
        out << "game folder: " << platform::shownPath(folders.game) << " (glacius.hgh, and any picture of your own)\n";
        if (folders.pictures) {
            out << "pictures:    " << platform::shownPath(*folders.pictures) << "\n";
        } else {
            out << "pictures:    none installed; looked in";
            for (const std::filesystem::path& share : environment.shareFolders)
                out << " " << platform::shownPath(share);
            out << "\n";
        }
    }
    const auto settings = settingsFile(environment);
    out << "settings:    " << (settings ? platform::shownPath(*settings) : "none (no home folder)")
        << " (the window's)\n";
    const auto screenshots = screenshotFolder(environment);
    out << "screenshots: " << (screenshots ? platform::shownPath(*screenshots) : "none (no home folder)")
        << " (F12 in the window)\n";
}

int showGameFolders(std::ostream& out, std::ostream& errors) {
    const FolderEnvironment environment = currentFolderEnvironment();
    try {
        describeGameFolders(chooseGameFolders(environment), environment, out);
        return 0;
    } catch (const std::runtime_error& e) {
        errors << "glacius: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace glacius::app
