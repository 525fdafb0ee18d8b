// The file layer's portable part: bounded reads, memory as a file, the
// names a file is refused by, the names of the temporary files, the safe
// save of a whole file. What the system does is files_posix.cpp's or
// files_windows.cpp's.
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/files_system.h"
#include "platform/quoting.h"

namespace glacius::platform {

using namespace files_system;

std::vector<std::uint8_t> Files::readAtMost(std::string_view name, std::size_t most) {
    const std::unique_ptr<FileReader> reader = open(name);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    while (bytes.size() < most) {
        const std::size_t n = reader->read(std::span(chunk, std::min(sizeof chunk, most - bytes.size())));
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::string Files::readText(std::string_view name, std::size_t most) {
    const std::vector<std::uint8_t> bytes = readAtMost(name, most);
    return std::string(bytes.begin(), bytes.end());
}

void Files::writeText(std::string_view name, std::string_view text) {
    writeWhole(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::size_t MemoryReader::read(std::span<std::uint8_t> into) {
    const std::size_t count = std::min(into.size(), bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, into.begin());
    at_ += count;
    return count;
}

namespace {

#ifdef _WIN32
// A name that Windows takes for a device in every folder: the device's name
// in any case, alone or before an extension ("nul.txt", "com1.log"), with
// spaces between them too ("con .txt").
bool deviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    std::string upper(stem);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (upper == device) return true;
    // COM1 to COM9 and LPT1 to LPT9, and with the superscripts ¹ ² ³, which
    // Windows counts as digits here.
    if (upper.starts_with("COM") || upper.starts_with("LPT")) {
        const std::string_view number = std::string_view(upper).substr(3);
        if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') return true;
        if (number == "\u00b9" || number == "\u00b2" || number == "\u00b3") return true;
    }
    return false;
}

bool keptByWindows(char c) {
    return static_cast<unsigned char>(c) < 32 || std::string_view("\\:<>\"|?*").find(c) != std::string_view::npos;
}
#endif

}  // namespace

void checkPlainFileName(std::string_view name) {
    bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
                 name.find('\0') == std::string_view::npos;
#ifdef _WIN32
    plain = plain && std::none_of(name.begin(), name.end(), keptByWindows) && name.back() != '.' &&
            name.back() != ' ' && !deviceName(name);
#endif
    if (!plain)
        throw Failure(errors::kBadFileName,
                      quotedText(name, std::string_view::npos, true) + " is not a plain file name");
}

std::filesystem::path DirectoryFiles::pathOf(std::string_view name) const {
    checkPlainFileName(name);
#ifdef _WIN32
    // The name is UTF-8; the path is UTF-16.
    return directory_ / std::u8string(name.begin(), name.end());
#else
    return directory_ / std::string(name);
#endif
}

void DirectoryFiles::writeWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
    AsideFile file(pathOf(name), *calls_);
    file.write(bytes);
    const std::optional<std::string> notice = file.commit();
    if (notice && notice_) notice_(*notice);
}

DiskCalls& DiskCalls::system() {
    static DiskCalls calls;
    return calls;
}

std::filesystem::path AsideFile::temporaryName(const std::filesystem::path& file, int attempt) {
    std::filesystem::path temporary = file;
    temporary += "." + std::to_string(processId()) + "-" + std::to_string(attempt) + ".new";
    return temporary;
}

namespace files_system {

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? "." : file.parent_path();
}

bool temporaryNameOf(std::string_view name, std::string_view fileName) {
    if (name.size() <= fileName.size() + 5 || !name.starts_with(fileName) || name[fileName.size()] != '.' ||
        !name.ends_with(".new"))
        return false;
    // PID-N between the prefix and ".new", in digits only.
    const std::string_view middle = name.substr(fileName.size() + 1, name.size() - fileName.size() - 5);
    const std::size_t dash = middle.find('-');
    const auto digits = [](std::string_view t) {
        return !t.empty() && t.size() < 10 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

bool temporaryFolderName(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

void notRegular(const std::filesystem::path& path) {
    throw FileFailure(errors::kPathFileAccess, quotedPath(path) + " is not a regular file", "not a regular file");
}

}  // namespace files_system

}  // namespace glacius::platform
