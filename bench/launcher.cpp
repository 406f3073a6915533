// Times programs from inside Wine, so that Wine's own start of this launcher is not counted:
// for each command, the time from CreateProcess to the first visible top-level window of the
// new process (start-up), with --until-box to the message box it shows at the end (a whole
// unpacking), which the launcher then answers, or with --until-exit to its end (a console
// program, which must end with 0). The commands take turns, so a slow moment of the machine
// hits all of them alike.
//   launcher.exe [--until-box|--until-exit] RUNS COMMAND...
// prints one line per command: "<command>\t<median ms>\t<each run in ms>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Often enough for a few milliseconds' resolution, seldom enough not to slow the work watched.
constexpr DWORD PollMs = 5;

struct Until {
    bool box;         // the closing message box, not the first window
    bool exit;        // the program's end, not a window
    double limitSecs; // how long a run may take before it counts as failed
};
constexpr Until FirstWindow{false, false, 30};
constexpr Until ClosingBox{true, false, 600};
constexpr Until End{false, true, 600};

struct Search {
    DWORD processId;
    bool box;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window))
        return TRUE;
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (search.box && std::string(className) != "#32770")
        return TRUE;
    search.found = window;
    return FALSE;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds until the program shows the window awaited; negative when it never does.
double TimeToWindow(const std::string& command, Until until)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::string line = command;
    LARGE_INTEGER start, shown;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    double elapsed = -1;
    if (until.exit) {
        DWORD code = 1;
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(until.limitSecs * 1000)) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(process.hProcess, &code) && code == 0) {
            QueryPerformanceCounter(&shown);
            elapsed = 1000 * Seconds(start, shown);
        }
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return elapsed;
    }
    Search search{process.dwProcessId, until.box, nullptr};
    for (;;) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&shown);
        if (search.found) {
            elapsed = 1000 * Seconds(start, shown);
            break;
        }
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0 || Seconds(start, shown) > until.limitSecs)
            break;
    }
    if (search.found)
        PostMessageA(search.found, until.box ? WM_COMMAND : WM_CLOSE, until.box ? IDOK : 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool untilBox = mode == "--until-box", untilExit = mode == "--until-exit";
    const Until until = untilBox ? ClosingBox : untilExit ? End : FirstWindow;
    const int first = untilBox || untilExit ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: launcher.exe [--until-box|--until-exit] RUNS COMMAND...\n");
        return 2;
    }
    const int runs = std::atoi(argv[first]);
    const std::vector<std::string> commands(argv + first + 1, argv + argc);
    std::vector<std::vector<double>> times(commands.size());
    // A first start fills the caches and is not counted; a whole unpacking is not repeated so,
    // since it would find its files there already.
    if (!untilBox && !untilExit)
        for (const auto& command : commands)
            TimeToWindow(command, until);
    for (int run = 0; run < runs; ++run)
        for (std::size_t n = 0; n < commands.size(); ++n) {
            const double ms = TimeToWindow(commands[n], until);
            if (ms < 0) {
                std::fprintf(stderr, "%s %s\n", commands[n].c_str(),
                             untilBox    ? "showed no closing box"
                             : untilExit ? "failed"
                                         : "showed no window");
                return 1;
            }
            times[n].push_back(ms);
        }
    for (std::size_t n = 0; n < commands.size(); ++n) {
        std::printf("%s\t%.1f\t", commands[n].c_str(), Median(times[n]));
        for (double ms : times[n])
            std::printf(" %.1f", ms);
        std::printf("\n");
    }
    return 0;
}
