// Stands in for the unpacking programs and the extra-button programs: appends
// "<own file name>\t<command line>\t<current folder>\n" to standin.log beside itself
// and ends, so that a test can check what it was started with. Where nothing can be
// written beside it (on a CD), ORBELIN_STANDIN_LOG names the folder of the log instead.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string OwnPath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string CurrentFolder()
{
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string folder(size, '\0');
    folder.resize(GetCurrentDirectoryA(size, folder.data()));
    return folder;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::string path = OwnPath();
    const std::size_t slash = path.find_last_of('\\');
    const std::string record = path.substr(slash + 1) + "\t" + GetCommandLineA() + "\t" + CurrentFolder() + "\n";
    const char* logFolder = std::getenv("ORBELIN_STANDIN_LOG");
    const std::string log = (logFolder ? std::string(logFolder) + "\\" : path.substr(0, slash + 1)) + "standin.log";
    // Several stand-ins may end at the same moment: retry while another one holds the log.
    for (int attempt = 0; attempt < 200; ++attempt) {
        HANDLE file =
            CreateFileA(log.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
            CloseHandle(file);
            return 0;
        }
        Sleep(10);
    }
    return 1;
}
