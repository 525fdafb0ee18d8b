// Runs side by side on one game folder: each reads the best score once, and
// a save never lowers a best score that another run stored since; the
// higher record stays and the player is told. The game's own view stays as
// it read it.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/best_score_files.h"
#include "app/native_place.h"
#include "binary_run.h"
#include "hiscore/high_score_file.h"
#include "test_support.h"

namespace glacius {
namespace {

namespace fs = std::filesystem;

// Runs in `directory` while it lives: the native program's game folder is
// the current one when that holds the pictures.
struct InDirectory {
    explicit InDirectory(const fs::path& directory) : before(fs::current_path()) { fs::current_path(directory); }
    ~InDirectory() { fs::current_path(before); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;
    fs::path before;
};

void saveBest(platform::Files& files, float score, const std::string& name) {
    GameState state;
    state.hiScores[0] = score;
    state.hiNames[0] = name;
    saveHighScores(state, files);
}

TEST(BestScoreFiles, ASaveNeverLowersABestScoreThatAnotherRunStoredSinceThisOneReadIt) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;  // what run B saves before run A saves; empty: it is removed
        float score;                        // run A's new best score, named "BBB"
        std::string left;                   // glacius.hgh after run A's save
        std::string told;                   // on stderr; empty: nothing
    };
    const std::string theirs = "68241\r\n\"AAA\"\r\n";
    const std::string ours = "15891\r\n\"BBB\"\r\n";
    const Case cases[] = {
        {"another run stored a higher one", theirs, 15891.0F, theirs,
         "glacius: kept the best score 68241 \"AAA\" that another run saved; this run's 15891 \"BBB\" is lower\n"},
        {"another run stored an equal one", "15891\r\n\"AAA\"\r\n", 15891.0F, "15891\r\n\"AAA\"\r\n",
         "glacius: kept the best score 15891 \"AAA\" that another run saved; this run's 15891 \"BBB\" is no higher\n"},
        {"another run stored a lower one", "9000\r\n\"AAA\"\r\n", 15891.0F, ours, ""},
        {"nobody else saved", std::nullopt, 15891.0F, ours, ""},
        {"the record was damaged meanwhile", "\r\n", 15891.0F, ours, ""},  // ends before its name
        {"no file is there any more", "", 15891.0F, ours, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryDirectory directory;
        testing::copyPictures(directory.path());
        const fs::path file = directory.path() / "glacius.hgh";
        testing::writeFile(file, "1000\r\n\"OLD\"\r\n");
        InDirectory here(directory.path());
        app::NativePlace placeA;
        app::NativePlace placeB;
        std::ostringstream ignored;
        const std::unique_ptr<platform::Files> runA = placeA.playerFiles(ignored);
        const std::unique_ptr<platform::Files> runB = placeB.playerFiles(ignored);
        ASSERT_TRUE(runA && runB);
        GameState seenByA;
        loadHighScores(seenByA, *runA);
        EXPECT_EQ(seenByA.hiScores[0], 1000.0F);
        if (c.stored && c.stored->empty()) fs::remove(file);
        if (c.stored && !c.stored->empty()) runB->writeText(kHighScoreFile, *c.stored);
        ::testing::internal::CaptureStderr();
        saveBest(*runA, c.score, "BBB");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.told);
        EXPECT_EQ(testing::fileText(file), c.left);
        for (const auto& entry : fs::directory_iterator(directory.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("glacius.hgh.")) << entry.path();
    }
}

// Only the best score is guarded: the other files are written as they come,
// and a replay's best score is its own.
TEST(BestScoreFiles, OtherFilesAndAReplaysOwnBestScoreAreWrittenAsTheyCome) {
    testing::TemporaryDirectory directory;
    platform::DirectoryFiles disk(directory.path());
    disk.writeText("glacius.hgh", "68241\r\n\"AAA\"\r\n");
    disk.writeText("other.txt", "9\r\n\"ZZZ\"\r\n");
    std::ostringstream told;
    int locks = 0;
    app::BestScoreFiles files(std::make_unique<platform::DirectoryFiles>(directory.path()), told, [&] {
        ++locks;
        return std::unique_ptr<app::SaveLock>();
    });
    files.writeText("other.txt", "1\r\n\"BBB\"\r\n");
    EXPECT_EQ(disk.readText("other.txt"), "1\r\n\"BBB\"\r\n");
    EXPECT_EQ(locks, 0);
    saveBest(files, 1.0F, "BBB");
    EXPECT_EQ(disk.readText("glacius.hgh"), "68241\r\n\"AAA\"\r\n");
    EXPECT_EQ(locks, 1);
    EXPECT_NE(told.str().find("kept the best score 68241"), std::string::npos) << told.str();

    // The replay's files are a place of its own: its save is its own record.
    testing::TemporaryDirectory replayWork;
    const formats::StartingFile start{formats::StartingFile::State::Missing, 0, {}};
    app::ReplayFiles replay(
        std::make_unique<app::BestScoreFiles>(std::make_unique<platform::DirectoryFiles>(directory.path()), told),
        std::make_unique<platform::DirectoryFiles>(replayWork.path()), start);
    saveBest(replay, 5.0F, "RRR");
    EXPECT_EQ(platform::DirectoryFiles(replayWork.path()).readText("glacius.hgh"), "5\r\n\"RRR\"\r\n");
    EXPECT_EQ(disk.readText("glacius.hgh"), "68241\r\n\"AAA\"\r\n");
}

// Saves at once from many runs of one folder, each from the record it read
// at its start: the highest score of them all is the one left, as the lock
// lets only one save compare and replace at a time.
TEST(BestScoreFiles, SavesAtOnceLeaveTheHighestScore) {
    testing::TemporaryDirectory directory;
    testing::copyPictures(directory.path());
    InDirectory here(directory.path());
    {
        const std::unique_ptr<app::SaveLock> held = app::lockFolder(directory.path());
        ASSERT_NE(held, nullptr);
        const int other = ::open(directory.path().c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the folder should be locked";
        ::close(other);
    }
    constexpr int kRuns = 8;
    constexpr int kSaves = 40;
    std::vector<std::thread> runs;
    ::testing::internal::CaptureStderr();
    for (int run = 0; run < kRuns; ++run) {
        runs.emplace_back([run] {
            app::NativePlace place;
            std::ostringstream ignored;
            const std::unique_ptr<platform::Files> files = place.playerFiles(ignored);
            // Every run's scores climb; the highest of all is run 0's last.
            for (int save = 1; save <= kSaves; ++save)
                saveBest(*files, static_cast<float>(save * 100 + (kRuns - run)), "R" + std::to_string(run));
        });
    }
    for (std::thread& run : runs) run.join();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::fileText(directory.path() / "glacius.hgh"),
              std::to_string(kSaves * 100 + kRuns) + "\r\n\"R0\"\r\n");
}

}  // namespace
}  // namespace glacius
