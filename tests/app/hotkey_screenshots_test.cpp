// F12's screenshots: a name of their own in the pictures folder, never over a
// file of the player's nor through a link, and a clear word when there is no
// folder for them.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/hotkey_screenshots.h"
#include "test_support.h"

namespace glacius::testing {
namespace {

platform::RgbImage smallPicture() {
    platform::RgbImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0x000000, 0xFFFFFF};
    return image;
}

TEST(HotkeyScreenshots, ANameTakenByAFileOrALinkIsLeftAndTheNextOneIsUsed) {
    TemporaryDirectory directory;
    const std::filesystem::path folder = directory.path() / "Pictures" / "glacius";
    std::filesystem::create_directories(folder);
    const std::filesystem::path victim = directory.path() / "victim";
    // The names of this second and the next (should the clock tick meanwhile)
    // are taken: the first by a file, the second by a link that leads away.
    const std::time_t now = std::time(nullptr);
    for (const std::time_t t : {now, now + 1}) {
        std::ofstream(folder / app::HotkeyScreenshots::fileName(t, 1)) << "the player's";
        std::filesystem::create_symlink(victim, folder / app::HotkeyScreenshots::fileName(t, 2));
    }
    const std::string said = app::HotkeyScreenshots(folder).save(smallPicture());

    // The name in quotes, as every message names a file.
    const std::string prefix = "screenshot saved as \"";
    ASSERT_EQ(said.rfind(prefix, 0), 0U) << said;
    ASSERT_TRUE(said.ends_with('"')) << said;
    const std::filesystem::path saved = said.substr(prefix.size(), said.size() - prefix.size() - 1);
    EXPECT_TRUE(saved == folder / app::HotkeyScreenshots::fileName(now, 3) ||
                saved == folder / app::HotkeyScreenshots::fileName(now + 1, 3))
        << saved;
    EXPECT_EQ(readPng(saved).width, 2);
    EXPECT_EQ(fileText(folder / app::HotkeyScreenshots::fileName(now, 1)), "the player's");
    EXPECT_FALSE(std::filesystem::exists(victim));  // nothing went through the link
}

TEST(HotkeyScreenshots, WithoutAFolderItSaysWhy) {
    EXPECT_EQ(app::HotkeyScreenshots(std::nullopt).save(smallPicture()),
              "no screenshot: no folder for pictures (neither XDG_PICTURES_DIR nor HOME names one)");
}

}  // namespace
}  // namespace glacius::testing
