// console_event: starts a program in a process group of its own on this
// console, sends the group a console event after a while, and exits with
// the program's status, as a console's user pressing a key would.
//
//   console_event.exe REPORT c|break SECONDS PROGRAM [ARGUMENT]...
//
// REPORT gets the program's status ("status N") and any failure: under wine
// this runs in wineconsole, whose console is a window.
// c sends Ctrl+C, break Ctrl+Break, to the whole console: the program, and
// this one, which takes no notice.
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

BOOL WINAPI takeNoNotice(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fputs("usage: console_event REPORT c|break SECONDS PROGRAM [ARGUMENT]...\n", stderr);
        return 2;
    }
    std::FILE* report = ::_wfopen(argv[1], L"w");
    if (report == nullptr) return 2;
    ++argv;
    --argc;
    const bool ctrlC = std::wcscmp(argv[1], L"c") == 0;
    const DWORD wait = static_cast<DWORD>(std::wcstod(argv[2], nullptr) * 1000);
    std::wstring line;
    for (int i = 3; i < argc; ++i) line += (i > 3 ? L" " : L"") + quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ::SetConsoleCtrlHandler(takeNoNotice, TRUE);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(report, "console_event: cannot start the program: error %lu\n", ::GetLastError());
        return 2;
    }
    if (::WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT &&
        !::GenerateConsoleCtrlEvent(ctrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0))
        std::fprintf(report, "console_event: cannot send the event: error %lu\n", ::GetLastError());
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(report, "status %lu\n", status);
    std::fclose(report);
    return static_cast<int>(status);
}
