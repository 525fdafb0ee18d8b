#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/failure.h"
#include "platform/files.h"
#include "test_support.h"

namespace glacius::platform {
namespace {

int errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& e) {
        return e.number();
    }
    return 0;
}

TEST(Files, ReadsAndWritesWholeFiles) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    files.writeText("glacius.hgh", "1519\r\n\"ABC\"\r\n");
    EXPECT_EQ(files.readText("glacius.hgh"), "1519\r\n\"ABC\"\r\n");
    files.writeText("glacius.hgh", "0,\"GLACIUS\"\r\n");  // replaces, never appends
    EXPECT_EQ(files.readText("glacius.hgh"), "0,\"GLACIUS\"\r\n");
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "glacius.hgh"), 13U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(Files, OperatingSystemFailuresBecomeTheGamesErrorNumbers) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    std::filesystem::create_directory(dir.path() / "folder");
    DirectoryFiles gone(dir.path() / "no-such-directory");

    EXPECT_EQ(errorOf([&] { files.readWhole("pingplay.pix"); }), errors::kFileNotFound);
    EXPECT_EQ(errorOf([&] { gone.readWhole("pingplay.pix"); }), errors::kPathNotFound);
    EXPECT_EQ(errorOf([&] { gone.writeText("glacius.hgh", "0"); }), errors::kPathNotFound);
    EXPECT_EQ(errorOf([&] { files.readWhole("folder"); }), errors::kPathFileAccess);
    EXPECT_EQ(errorOf([&] { files.writeText("folder", "0"); }), errors::kPathFileAccess);
    EXPECT_EQ(errorOf([&] { files.readWhole("../etc/passwd"); }), errors::kBadFileName);
    EXPECT_EQ(errorOf([&] { files.readWhole(""); }), errors::kBadFileName);
}

TEST(Files, AFailedWriteLeavesTheOldFileAsItWas) {
    testing::TemporaryDirectory dir;
    DirectoryFiles files(dir.path());
    files.writeText("glacius.hgh", "1519\r\n\"ABC\"\r\n");
    // Something in the way of the new content: the write fails, the old file stays.
    std::filesystem::create_directory(dir.path() / "glacius.hgh.new");
    EXPECT_EQ(errorOf([&] { files.writeText("glacius.hgh", "0,\"GLACIUS\"\r\n"); }), errors::kPathFileAccess);
    EXPECT_EQ(files.readText("glacius.hgh"), "1519\r\n\"ABC\"\r\n");
}

}  // namespace
}  // namespace glacius::platform
