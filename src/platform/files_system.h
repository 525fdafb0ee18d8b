// What the file layer's two systems (files_posix.cpp, files_windows.cpp)
// share with the portable part (files_common.cpp): the names of the
// temporary files and folders, and how a failure is told. Each system
// defines the last group.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace glacius::platform::files_system {

// The folder that holds `file`: "." for a name without one.
std::filesystem::path folderOf(const std::filesystem::path& file);

// Whether `name` is one of AsideFile::temporaryName's for the file named
// `fileName`: fileName, ".", PID "-" N, ".new", PID and N in digits.
bool temporaryNameOf(std::string_view name, std::string_view fileName);

// Whether `name` is one of TemporaryFolder's for `prefix`: the prefix and
// six letters or digits.
bool temporaryFolderName(std::string_view name, std::string_view prefix);

[[noreturn]] void notRegular(const std::filesystem::path& path);

// Of each system: this process's number, and a failure of the system's
// (an errno, a GetLastError()) at `path` thrown as the game's error with
// the system's reason.
unsigned long processId();
[[noreturn]] void fail(SystemError osError, const std::filesystem::path& path, std::string_view what);

}  // namespace glacius::platform::files_system
