// Where glacius keeps its files. In a folder that holds the six pictures
// (the build folder, or a player's own folder) everything is there: the
// pictures and the best score, glacius.hgh. Started anywhere else, the game
// keeps glacius.hgh in the player's game folder, $XDG_DATA_HOME/glacius
// (~/.local/share/glacius by default), and reads the pictures from the
// installed share folder, unless the game folder has its own copy of one.
// On Windows the game folder is %APPDATA%\glacius (the roaming application
// data folder), the settings are there too, the screenshots go to the
// Pictures folder's glacius, and the installed pictures are those beside
// glacius.exe.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace glacius::app {

// The picture files the game loads.
extern const char* const kPictureFiles[6];

// What the choice depends on, gathered once at start-up.
struct FolderEnvironment {
    std::filesystem::path current;                    // the working folder
    std::optional<std::string> xdgDataHome;           // $XDG_DATA_HOME, if set
    std::optional<std::string> home;                  // $HOME, or the password file's home
    std::vector<std::filesystem::path> shareFolders;  // where installed pictures may be, best first
    // Where the player's desktop keeps settings and pictures.
    std::optional<std::string> xdgConfigHome;   // $XDG_CONFIG_HOME, if set
    std::optional<std::string> xdgPicturesDir;  // $XDG_PICTURES_DIR, if set
    std::optional<std::string> userDirs;        // the text of $XDG_CONFIG_HOME/user-dirs.dirs, if there is one
    // Windows' known folders, which, when named, take the place of the
    // above: the roaming application data folder and the Pictures folder.
    std::optional<std::filesystem::path> applicationData;
    std::optional<std::filesystem::path> knownPictures;
};

struct GameFolders {
    // glacius.hgh and any picture of the player's own; every write goes here.
    std::filesystem::path game;
    // The installed pictures, read when the game folder has no copy; none when
    // the game folder holds the pictures itself or none is installed.
    std::optional<std::filesystem::path> pictures;
    bool inCurrentFolder = false;  // the working folder holds the pictures
};

// The environment of this process: its variables, and as share folders the
// one that lies from the program as the install put it (so an unpacked
// package or any install prefix works), the one configured at build time,
// and the program's own folder (the build folder).
FolderEnvironment currentFolderEnvironment();

// The window's settings file, $XDG_CONFIG_HOME/glacius/glacius.conf
// (~/.config/glacius/glacius.conf without it); none without a home.
std::optional<std::filesystem::path> settingsFile(const FolderEnvironment& environment);

// The desktop's folder for pictures: $XDG_PICTURES_DIR, else the one
// user-dirs.dirs names, else ~/Pictures. One that is relative, or the home
// folder itself (the desktop's way to say there is none), does not count.
// None without a home.
std::optional<std::filesystem::path> picturesFolder(const FolderEnvironment& environment);

// Where the window's screenshots (F12) go: a folder "glacius" in the
// pictures folder, in every mode: a folder that holds the game's pictures
// keeps the game's own files, not what the player takes away.
std::optional<std::filesystem::path> screenshotFolder(const FolderEnvironment& environment);

// Throws std::runtime_error, saying why, when no game folder can be named.
GameFolders chooseGameFolders(const FolderEnvironment& environment);

// Makes the game folder and any folder above it that is missing (only the
// player may enter them). Throws std::runtime_error, saying why, on failure.
void makeGameFolder(const GameFolders& folders);

// The files the game sees through these folders.
std::unique_ptr<platform::Files> openGameFiles(const GameFolders& folders);

// Tells a file's message on stderr, after the program's name: what a save
// that took place has to say besides (platform::SaveNotice).
void sayOnStderr(const std::string& message);

// The files of this process's game folders, the game folder made if need
// be (and the folders told in `chosen`); null, after saying why on `errors`,
// when there is none to use.
std::unique_ptr<platform::Files> prepareGameFiles(std::ostream& errors, GameFolders* chosen = nullptr);

// The lines of `glacius --where`.
void describeGameFolders(const GameFolders& folders, const FolderEnvironment& environment, std::ostream& out);

// `glacius --where`: the folders on `out` and exit status 0, or why there
// are none on `errors` and status 2.
int showGameFolders(std::ostream& out, std::ostream& errors);

}  // namespace glacius::app
