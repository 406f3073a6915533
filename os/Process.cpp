#include "Process.h"

#include <windows.h>
#include <shellapi.h>

#include "IoError.h"

namespace os {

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

int StartProgram(const std::string& commandLine)
{
    if (commandLine.size() > LongestCommandLine)
        return -1;
    return static_cast<int>(WinExec(commandLine.c_str(), SW_SHOWNORMAL));
}

int OpenWithShell(const std::string& file, const char* arguments, const std::string& folder)
{
    SHELLEXECUTEINFOA open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    open.lpVerb = "open";
    open.lpFile = file.c_str();
    open.lpParameters = arguments;
    open.lpDirectory = folder.c_str();
    open.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&open))
        return 0;
    const DWORD code = GetLastError();
    return code != 0 ? static_cast<int>(code) : orbelin::ErrorNoAssociation;
}

} // namespace os
