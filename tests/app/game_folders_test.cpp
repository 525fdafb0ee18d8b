// Where the game's files are: the layered game folder, and the choice of
// folders from the environment.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/game_folders.h"
#include "platform/failure.h"
#include "platform/layered_files.h"
#include "test_support.h"

namespace glacius {
namespace {

namespace fs = std::filesystem;
using platform::Failure;
using platform::LayeredFiles;

// Makes the parent folders first, so a test can name a nested path straight away. The temporary
// stream closes at the end of the statement, so the whole text is on disk when this returns.
void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Takes the names from the program's own list, so a folder filled here counts as complete however
// that list changes. A test that wants an incomplete folder removes one picture afterwards.
void putPictures(const fs::path& folder, const std::string& text = "picture") {
    for (const char* name : app::kPictureFiles) put(folder / name, text);
}

TEST(LayeredFiles, TheGameFolderWinsAndWritesGoOnlyThere) {
    testing::TemporaryDirectory dir;
    // The title picture is in both folders and the play picture only in the share folder, so the
    // two reads below show the game folder being preferred and the share folder filling the gap.
    const fs::path game = dir.path() / "game", share = dir.path() / "share";
    put(share / "pingplay.pix", "installed play");
    put(share / "pingtitl.pix", "installed title");
    put(game / "pingtitl.pix", "own title");
    LayeredFiles files(game, {share});

    EXPECT_EQ(files.readText("pingtitl.pix"), "own title");
    EXPECT_EQ(files.readText("pingplay.pix"), "installed play");
    files.writeText("glacius.hgh", "1048\r\n\"ABC\"\r\n");
    EXPECT_EQ(files.readText("glacius.hgh"), "1048\r\n\"ABC\"\r\n");
    EXPECT_TRUE(fs::exists(game / "glacius.hgh"));
    EXPECT_FALSE(fs::exists(share / "glacius.hgh"));
}

TEST(LayeredFiles, FailuresKeepTheGamesNumbers) {
    testing::TemporaryDirectory dir;
    const fs::path game = dir.path() / "game", share = dir.path() / "share";
    // A folder under the picture's name is a failure that does not depend on file permissions,
    // which would not stop a test run as root.
    fs::create_directories(game / "pingplay.pix");  // there, but not a file
    put(share / "pingplay.pix", "installed play");
    fs::create_directories(share / "pingfrom.pix");
    LayeredFiles files(game, {share});
    // "gone" is never created, so here the game folder itself is missing, not just a file in it.
    // That has to give a different error number.
    LayeredFiles noGameFolder(dir.path() / "gone", {share});

    struct Case {
        LayeredFiles* files;
        const char* name;
        int number;          // 0: any failure but a missing file
        const char* report;  // a part of the report
    };
    const Case cases[] = {
        // Missing everywhere: as missing from the game folder, naming both.
        {&files, "glacius.hgh", platform::errors::kFileNotFound, "neither in "},
        // The player's broken copy is reported, not replaced by the installed one.
        {&files, "pingplay.pix", 0, "game/pingplay.pix"},
        // An installed file that cannot be read is reported too.
        {&files, "pingfrom.pix", 0, "share/pingfrom.pix"},
        {&noGameFolder, "glacius.hgh", platform::errors::kPathNotFound, "gone\" nor in "},
    };
    for (const Case& c : cases) {
        try {
            // Each open must throw. Coming back from it is the failure, recorded without ending
            // the loop, so the remaining cases still run.
            c.files->open(c.name);
            ADD_FAILURE() << c.name << " was read";
        } catch (const Failure& e) {
            // For the unreadable copies the exact number is left open, but it must not be "file
            // not found": that would pass off a file that is there as one that is absent.
            if (c.number != 0)
                EXPECT_EQ(e.number(), c.number) << c.name;
            else
                EXPECT_NE(e.number(), platform::errors::kFileNotFound) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.report), std::string::npos) << e.what();
        }
    }
    // A missing game folder does not stop reading: a name that a share folder holds is still
    // found, and the path error is kept for a name found nowhere.
    EXPECT_EQ(noGameFolder.readText("pingplay.pix"), "installed play");
}

// Fills in only what the choice of game folder needs. The settings, screenshot and Windows members
// keep their defaults until a test sets them on the returned object.
app::FolderEnvironment environmentOf(const fs::path& current, const std::optional<std::string>& xdgDataHome,
                                     const std::optional<std::string>& home, std::vector<fs::path> shareFolders) {
    app::FolderEnvironment environment;
    environment.current = current;
    environment.xdgDataHome = xdgDataHome;
    environment.home = home;
    environment.shareFolders = std::move(shareFolders);
    return environment;
}

TEST(GameFolders, TheCurrentFolderWithAllSixPicturesKeepsEverything) {
    testing::TemporaryDirectory dir;
    const fs::path here = dir.path() / "here", share = dir.path() / "share";
    putPictures(here);
    putPictures(share);
    // The share folder is complete and the data folder is set as well, so the first choice below
    // shows the current folder winning over both.
    const app::FolderEnvironment environment =
        environmentOf(here, dir.path().string() + "/data", "/home/someone", {share});

    const app::GameFolders local = app::chooseGameFolders(environment);
    EXPECT_TRUE(local.inCurrentFolder);
    EXPECT_EQ(local.game, here);
    // No separate picture folder is named, as the game folder already holds them all.
    EXPECT_EQ(local.pictures, std::nullopt);

    // One picture short: the installed rule.
    fs::remove(here / "pingwale.pix");
    const app::GameFolders installed = app::chooseGameFolders(environment);
    EXPECT_FALSE(installed.inCurrentFolder);
    // Nothing has created "data" at this point: the choice only works out the path, and
    // makeGameFolder is what puts it on disk.
    EXPECT_EQ(installed.game, dir.path() / "data/glacius");
    EXPECT_EQ(installed.pictures, share);
}

TEST(GameFolders, TheGameFolderComesFromXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> game;  // none: no folder to use
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/glacius"},
        {"/x/data/", "/home/p", "/x/data/glacius"},
        {std::nullopt, "/home/p", "/home/p/.local/share/glacius"},
        {"", "/home/p", "/home/p/.local/share/glacius"},          // empty: unset
        {"rel/data", "/home/p", "/home/p/.local/share/glacius"},  // relative: ignored
        {std::nullopt, std::nullopt, std::nullopt},
        {"rel/data", "rel/home", std::nullopt},
    };
    testing::TemporaryDirectory dir;
    for (const Case& c : cases) {
        // The current folder is an empty temporary one and no share folders are given, so the
        // result can come only from the two variables of the case.
        const app::FolderEnvironment environment = environmentOf(dir.path(), c.xdg, c.home, {});
        if (!c.game) {
            // With neither an absolute data folder nor an absolute home there is nowhere to keep
            // the game's files, and the choice throws instead of falling back to the current
            // folder.
            EXPECT_THROW(app::chooseGameFolders(environment), std::runtime_error);
            continue;
        }
        const app::GameFolders folders = app::chooseGameFolders(environment);
        // Paths are compared element by element, so doubled slashes between elements would not
        // count as a difference here.
        EXPECT_EQ(folders.game, fs::path(*c.game)) << c.xdg.value_or("(unset)");
        EXPECT_EQ(folders.pictures, std::nullopt);  // none installed
    }
}

TEST(GameFolders, ThePicturesComeFromTheFirstShareFolderThatHoldsThemAll) {
    testing::TemporaryDirectory dir;
    // The partial folder stands first in the list but lacks one picture, so it must be passed over
    // whole; of the two complete ones the earlier wins. Pictures are never gathered from several
    // share folders.
    const fs::path partial = dir.path() / "partial", first = dir.path() / "first", second = dir.path() / "second";
    putPictures(partial);
    fs::remove(partial / "pingmove.pix");
    putPictures(first);
    putPictures(second);
    const app::FolderEnvironment environment =
        environmentOf(dir.path(), std::nullopt, "/home/p", {partial, first, second});
    EXPECT_EQ(app::chooseGameFolders(environment).pictures, first);

    std::ostringstream where;
    app::describeGameFolders(app::chooseGameFolders(environment), environment, where);
    // The report is compared as a whole, so a change to its wording, spacing or line order has to
    // be made here too. The settings and screenshot lines follow from the home folder alone, since
    // no other variable is set.
    EXPECT_EQ(where.str(),
              "game folder: /home/p/.local/share/glacius (glacius.hgh, and any picture of your own)\n"
              "pictures:    " +
                  first.string() +
                  "\n"
                  "settings:    /home/p/.config/glacius/glacius.conf (the window's)\n"
                  "screenshots: /home/p/Pictures/glacius (F12 in the window)\n");
}

// On Windows the known folders (the roaming application data folder and
// Pictures) decide, whatever the variables of the desktop say; a folder that
// holds the pictures still keeps everything.
TEST(GameFolders, WindowsKnownFoldersTakeThePlaceOfTheDesktopsOnes) {
    testing::TemporaryDirectory dir;
    const fs::path beside = dir.path() / "program";
    putPictures(beside);
    // The data folder and home given here are absolute, so they would decide on any other desktop.
    // The results below show them being overruled by the known folders, and the share folder still
    // supplying the pictures.
    app::FolderEnvironment environment = environmentOf(dir.path(), "/x/data", "/home/p", {beside});
    environment.xdgConfigHome = "/x/config";
    environment.xdgPicturesDir = "/x/pictures";
    environment.applicationData = "/users/p/AppData/Roaming";
    environment.knownPictures = "/users/p/Pictures";

    const app::GameFolders folders = app::chooseGameFolders(environment);
    EXPECT_EQ(folders.game, fs::path("/users/p/AppData/Roaming/glacius"));
    EXPECT_EQ(folders.pictures, beside);
    // The settings share the game's own folder here, whereas the desktop rule puts them under a
    // separate configuration folder.
    EXPECT_EQ(app::settingsFile(environment), fs::path("/users/p/AppData/Roaming/glacius/glacius.conf"));
    EXPECT_EQ(app::screenshotFolder(environment), fs::path("/users/p/Pictures/glacius"));

    // The same environment now finds a full set of pictures in the current folder, and that rule
    // comes before the known folders.
    putPictures(dir.path());
    EXPECT_TRUE(app::chooseGameFolders(environment).inCurrentFolder);
}

// The window's settings and screenshots go where the desktop keeps them.
TEST(GameFolders, SettingsAndScreenshotsFollowTheDesktopsFolders) {
    struct Case {
        const char* what;
        std::optional<std::string> home;
        std::optional<std::string> configHome;
        std::optional<std::string> picturesVariable;
        std::optional<std::string> userDirs;
        std::optional<std::string> settings;  // none: no file to use
        std::optional<std::string> screenshots;
    };
    // An empty pair of braces leaves a value unset, which is not the same as an empty string. In
    // the last row the file does name a folder, but $HOME cannot be filled in without a home, so
    // neither path exists.
    const Case cases[] = {
        {"nothing set but the home",
         "/home/p",
         {},
         {},
         {},
         "/home/p/.config/glacius/glacius.conf",
         "/home/p/Pictures/glacius"},
        {"XDG_CONFIG_HOME", "/home/p", "/cfg", {}, {}, "/cfg/glacius/glacius.conf", "/home/p/Pictures/glacius"},
        {"a relative XDG_CONFIG_HOME is ignored",
         "/home/p",
         "cfg",
         {},
         {},
         "/home/p/.config/glacius/glacius.conf",
         "/home/p/Pictures/glacius"},
        {"the variable",
         "/home/p",
         {},
         "/media/shots",
         {},
         "/home/p/.config/glacius/glacius.conf",
         "/media/shots/glacius"},
        {"the variable wins over the file",
         "/home/p",
         {},
         "/media/shots",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/p/.config/glacius/glacius.conf",
         "/media/shots/glacius"},
        {"the file, as xdg-user-dirs writes it",
         "/home/p",
         {},
         {},
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/p/.config/glacius/glacius.conf",
         "/home/p/Bilder/glacius"},
        {"the file with an absolute folder",
         "/home/p",
         {},
         {},
         "XDG_PICTURES_DIR=\"/srv/pics/\"\n",
         "/home/p/.config/glacius/glacius.conf",
         "/srv/pics/glacius"},
        {"the home itself means none: the default",
         "/home/p",
         {},
         {},
         "XDG_PICTURES_DIR=\"$HOME/\"\n",
         "/home/p/.config/glacius/glacius.conf",
         "/home/p/Pictures/glacius"},
        {"a relative value is ignored",
         "/home/p",
         {},
         "pics",
         "XDG_PICTURES_DIR=\"pics\"\n",
         "/home/p/.config/glacius/glacius.conf",
         "/home/p/Pictures/glacius"},
        {"no home: an absolute variable still counts", {}, {}, "/media/shots", {}, {}, "/media/shots/glacius"},
        {"no home at all", {}, {}, {}, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {}, {}},
    };
    for (const Case& c : cases) {
        app::FolderEnvironment environment = environmentOf("/", std::nullopt, c.home, {});
        environment.xdgConfigHome = c.configHome;
        environment.xdgPicturesDir = c.picturesVariable;
        // This is the text of the user folders file, not its path, so the cases need no such file
        // on disk.
        environment.userDirs = c.userDirs;
        const auto settings = app::settingsFile(environment);
        const auto screenshots = app::screenshotFolder(environment);
        // The paths are compared as strings, so stray slashes do count: "/srv/pics/" has to come
        // out as "/srv/pics/glacius", with one slash between the names.
        EXPECT_EQ(settings ? std::optional<std::string>(settings->string()) : std::nullopt, c.settings) << c.what;
        EXPECT_EQ(screenshots ? std::optional<std::string>(screenshots->string()) : std::nullopt, c.screenshots)
            << c.what;
    }
}

TEST(GameFolders, TheGameFolderIsMadeForThePlayerOnly) {
    testing::TemporaryDirectory dir;
    app::GameFolders folders;
    // Neither "data" nor "glacius" exists yet, so the call has to make both levels.
    folders.game = dir.path() / "data/glacius";
    app::makeGameFolder(folders);
    app::makeGameFolder(folders);  // already there: fine
    struct stat info {};
    // Stops the test if the folder is not there, as info is filled in only when stat succeeds.
    ASSERT_EQ(::stat(folders.game.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions. 0700 lets only the owner in; a
    // folder made with default permissions under the common umask of 022 would show 0755 and fail.
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    put(dir.path() / "file", "");
    // The parent is an ordinary file, so no folder can be made below it.
    folders.game = dir.path() / "file/glacius";
    EXPECT_THROW(app::makeGameFolder(folders), std::runtime_error);
    // Here the path itself exists but is a file. It must not pass for a folder that is already
    // there, as the second call above does.
    folders.game = dir.path() / "file";
    EXPECT_THROW(app::makeGameFolder(folders), std::runtime_error);
}

}  // namespace
}  // namespace glacius
