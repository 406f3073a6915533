// Times the unpacking program from inside Wine, so that Wine's own start of this timer is not
// counted: for each command, the time from CreateProcess to the box the program shows at the
// end, which this then answers. The commands take turns, so a slow moment of the machine
// hits all of them alike.
//   unpack_timer.exe RUNS COMMAND...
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

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindMessageBox(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (owner != search.processId || !IsWindowVisible(window) || std::string(className) != "#32770")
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

// Milliseconds until the program shows its closing box; negative when it never does.
double TimeToBox(const std::string& command)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::string line = command;
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    Search search{process.dwProcessId, nullptr};
    double elapsed = -1;
    for (;;) {
        EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        if (search.found) {
            elapsed = 1000 * Seconds(start, now);
            break;
        }
        if (WaitForSingleObject(process.hProcess, PollMs) == WAIT_OBJECT_0 || Seconds(start, now) > 600)
            break;
    }
    if (search.found)
        PostMessageA(search.found, WM_COMMAND, IDOK, 0);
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
        std::fprintf(stderr, "usage: unpack_timer.exe RUNS COMMAND...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<double>> times(static_cast<std::size_t>(argc - 2));
    for (int run = 0; run < runs; ++run)
        for (int c = 2; c < argc; ++c)
            times[static_cast<std::size_t>(c - 2)].push_back(TimeToBox(argv[c]));
    for (int c = 2; c < argc; ++c) {
        const auto& each = times[static_cast<std::size_t>(c - 2)];
        std::printf("%s\t%.0f\t", argv[c], Median(each));
        for (double ms : each)
            std::printf(" %.0f", ms);
        std::printf("\n");
    }
    return 0;
}
