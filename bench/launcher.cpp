// Times program start-up from inside Wine, so that Wine's own start of this launcher is not
// counted: for each command, the time from CreateProcess to the first visible top-level
// window of the new process. The commands take turns, so a slow moment of the machine
// hits all of them alike.
//   launcher.exe RUNS COMMAND...
// prints one line per command: "<command>\t<median ms>\t<each run in ms>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Often enough for a few milliseconds' resolution, seldom enough not to slow the start watched.
constexpr DWORD PollMs = 5;

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window))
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

// Milliseconds until the program shows a window; negative when it never does.
double TimeToWindow(const std::string& command)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::string line = command;
    LARGE_INTEGER start, shown;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    Search search{process.dwProcessId, nullptr};
    double elapsed = -1;
    for (;;) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&shown);
        if (search.found) {
            elapsed = 1000 * Seconds(start, shown);
            break;
        }
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0 || Seconds(start, shown) > 30)
            break;
    }
    if (search.found)
        PostMessageA(search.found, WM_CLOSE, 0, 0);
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: launcher.exe RUNS COMMAND...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<std::string> commands(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(commands.size());
    for (const auto& command : commands) // a first start fills the caches; it is not counted
        TimeToWindow(command);
    for (int run = 0; run < runs; ++run)
        for (std::size_t n = 0; n < commands.size(); ++n) {
            const double ms = TimeToWindow(commands[n]);
            if (ms < 0) {
                std::fprintf(stderr, "%s showed no window\n", commands[n].c_str());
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
