// console_event: starts a program in a process group of its own on this
// console, sends the group a console event after a while, and exits with
// the program's status, as a console's user pressing a key would.
//
//   console_event.exe c|break SECONDS PROGRAM [ARGUMENT]...
//
// c sends Ctrl+C, break Ctrl+Break. (Ctrl+C goes to a whole console, this
// program too, which ignores it.)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// One argument as CommandLineToArgvW reads it back.
std::wstring quoted(const wchar_t* argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t* c = argument; *c != 0; ++c) {
        if (*c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(*c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(*c);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fputs("usage: console_event c|break SECONDS PROGRAM [ARGUMENT]...\n", stderr);
        return 2;
    }
    // A console for the events, when this program was started without one
    // (wine from a shell whose streams are files); its own streams stay.
    ::AllocConsole();
    const bool ctrlC = std::wcscmp(argv[1], L"c") == 0;
    const DWORD wait = static_cast<DWORD>(std::wcstod(argv[2], nullptr) * 1000);
    std::wstring line;
    for (int i = 3; i < argc; ++i) line += (i > 3 ? L" " : L"") + quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A group of its own: Ctrl+Break goes to a group, and Ctrl+C is only
    // ignored by a new group's first process until it sets a handler.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, ctrlC ? 0 : CREATE_NEW_PROCESS_GROUP, nullptr,
                          nullptr, &startup, &process)) {
        std::fprintf(stderr, "console_event: cannot start the program: error %lu\n", ::GetLastError());
        return 2;
    }
    if (ctrlC) ::SetConsoleCtrlHandler(nullptr, TRUE);
    if (::WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT &&
        !::GenerateConsoleCtrlEvent(ctrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, ctrlC ? 0 : process.dwProcessId))
        std::fprintf(stderr, "console_event: cannot send the event: error %lu\n", ::GetLastError());
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    std::printf("status %lu\n", status);
    return static_cast<int>(status);
}
