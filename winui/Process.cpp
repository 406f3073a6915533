#include "Process.h"

#include <windows.h>

namespace winui {

namespace {

// CreateProcess, behind WinExec, takes at most 32767 characters with the terminating zero.
// Longer ones are refused here: Wine wraps their length round and starts the program with
// a cut command line.
constexpr std::size_t LongestCommandLine = 32766;

} // namespace

std::string ProgramPath()
{
    // A full buffer may mean a cut name: grow until the name fits with room to spare.
    for (DWORD capacity = MAX_PATH;; capacity *= 2) {
        std::string path(capacity, '\0');
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), capacity);
        if (length < capacity - 1) {
            path.resize(length);
            return path;
        }
    }
}

std::string CommandLine() { return GetCommandLineA(); }

void StartProgram(const std::string& commandLine)
{
    if (commandLine.size() > LongestCommandLine)
        return;
    WinExec(commandLine.c_str(), SW_SHOWNORMAL);
}

} // namespace winui
