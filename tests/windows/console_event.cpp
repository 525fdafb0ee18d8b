// console_event: starts a program on this console, and after a while ends
// it as a console's user pressing a key would, or as the end of the session
// would; exits with the program's status.
//
//   console_event.exe REPORT c|break|logoff SECONDS PROGRAM [ARGUMENT]...
//
// REPORT gets the program's status ("status N") and any failure: under wine
// this runs in wineconsole, whose console is a window.
// c sends Ctrl+C, break Ctrl+Break, to the whole console: the program, and
// this one, which takes no notice. logoff sends the program's windows what
// a log-off sends them: WM_QUERYENDSESSION, then WM_ENDSESSION.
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

struct Session {
    DWORD process;
    std::FILE* report;
    int windows = 0;
};

// A log-off, to each top-level window of the program.
BOOL CALLBACK endSessionOf(HWND window, LPARAM to) {
    Session& session = *reinterpret_cast<Session*>(to);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != session.process || !::IsWindowVisible(window)) return TRUE;
    ++session.windows;
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer))
        std::fprintf(session.report, "console_event: WM_QUERYENDSESSION unanswered: error %lu\n", ::GetLastError());
    else if (answer == FALSE)
        std::fprintf(session.report, "console_event: the program would not let the session end\n");
    // The program ends inside WM_ENDSESSION: no answer comes.
    ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &answer);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fputs("usage: console_event REPORT c|break|logoff SECONDS PROGRAM [ARGUMENT]...\n", stderr);
        return 2;
    }
    std::FILE* report = ::_wfopen(argv[1], L"w");
    if (report == nullptr) return 2;
    ++argv;
    --argc;
    const bool ctrlC = std::wcscmp(argv[1], L"c") == 0;
    const bool logoff = std::wcscmp(argv[1], L"logoff") == 0;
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
    if (::WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
        if (logoff) {
            Session session{process.dwProcessId, report};
            ::EnumWindows(endSessionOf, reinterpret_cast<LPARAM>(&session));
            if (session.windows == 0) std::fprintf(report, "console_event: the program shows no window\n");
        } else if (!::GenerateConsoleCtrlEvent(ctrlC ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0)) {
            std::fprintf(report, "console_event: cannot send the event: error %lu\n", ::GetLastError());
        }
    }
    // A program that the event did not end is ended here, and said so.
    if (::WaitForSingleObject(process.hProcess, 30000) == WAIT_TIMEOUT) {
        std::fprintf(report, "console_event: the program did not end in 30 s\n");
        ::TerminateProcess(process.hProcess, 124);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(report, "status %lu\n", status);
    std::fclose(report);
    return static_cast<int>(status);
}
