#include "test_support.h"

#ifndef _WIN32
// The user given up and the file-size limit, which Windows has not.
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace glacius::testing {

using platform::Display;
using platform::DisplayMode;

std::optional<char> characterAt(const Display& display, int row, int column) {
    if (display.mode() != DisplayMode::Graphics) return display.cellCharacter(row, column);
    for (int code = 32; code < 127; ++code) {
        const platform::GlyphRows& rows = platform::glyph(static_cast<unsigned char>(code));
        bool same = true;
        for (int gy = 0; gy < 8 && same; ++gy) {
            for (int gx = 0; gx < 8 && same; ++gx) {
                const bool on = ((rows[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) != 0;
                same = display.pixel((column - 1) * 8 + gx, (row - 1) * 8 + gy) == (on ? 3 : 0);
            }
        }
        if (same) return static_cast<char>(code);
    }
    return std::nullopt;
}

std::string rowText(const Display& display, int row) {
    std::string text;
    for (int column = 1; column <= display.columns(); ++column) text += characterAt(display, row, column).value_or('?');
    return text;
}

TemporaryDirectory::TemporaryDirectory() {
    static std::atomic<int> counter{0};
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("glacius-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

#ifndef _WIN32
int asUserNotRoot(const std::filesystem::path& directory, const std::function<int()>& action) {
    if (::geteuid() != 0) return action();
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0)
            throw std::runtime_error("cannot hand over " + entry.path().string());
    if (::chown(directory.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("cannot hand over " + directory.string());
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
        try {
            ::_exit(action());
        } catch (...) {
            ::_exit(254);
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) throw std::runtime_error("the child did not end");
    if (WEXITSTATUS(status) == 255) throw std::runtime_error("cannot give up root");
    return WEXITSTATUS(status);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    oldHard_ = limit.rlim_max;
    // Without this the write past the limit would kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit() {
    const rlimit limit{oldSoft_, oldHard_};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
}
#endif

namespace {

class EndlessReader final : public platform::FileReader {
public:
    EndlessReader(std::size_t& count, std::string_view start, char filler)
        : count_(count), start_(start), filler_(filler) {}
    std::size_t read(std::span<std::uint8_t> into) override {
        for (std::uint8_t& byte : into) {
            byte = static_cast<std::uint8_t>(at_ < start_.size() ? start_[at_] : filler_);
            ++at_;
        }
        count_ += into.size();
        return into.size();
    }

private:
    std::size_t& count_;
    std::string_view start_;
    char filler_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<platform::FileReader> EndlessFile::open(std::string_view) {
    return std::make_unique<EndlessReader>(bytesRead, start_, filler_);
}

HeadlessRig::HeadlessRig(host::RunPlan plan)
    : files(directory.path()), run(files, std::move(plan)), host(run.plan()), launch(run.start(host)) {}

void HeadlessRig::installPictures() { copyPictures(directory.path()); }

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    const std::string text = fileText(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::set<std::string> namesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

void copyPictures(const std::filesystem::path& directory) {
    for (const char* name :
         {"pingmove.pix", "pingwale.pix", "pingsurp.pix", "pingfrom.pix", "pingtitl.pix", "pingplay.pix"})
        std::filesystem::copy_file(std::filesystem::path(GLACIUS_PICTURE_DIR) / name, directory / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace glacius::testing
