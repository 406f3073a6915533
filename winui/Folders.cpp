/*
 * Wraps the Win32 calls for the current folder, folder creation and full path names in
 * std::string. Each call grows its buffer until the reported length fits, and failures become
 * orbelin::IoError or a returned system error code.
 */
#include "Folders.h"

#include <windows.h>

#include "IoError.h"

namespace winui {

std::string CurrentFolder()
{
    // A zero-size query returns the size needed including the terminating null, so the first pass
    // normally fits.
    DWORD capacity = GetCurrentDirectoryA(0, nullptr);
    for (;;) {
        std::string folder(capacity, '\0');
        const DWORD length = GetCurrentDirectoryA(capacity, folder.data());
        // A length below capacity is the copied text without its null; anything larger means the
        // folder changed between the two calls.
        if (length < capacity) {
            folder.resize(length);
            return folder;
        }
        capacity = length + 1; // changed meanwhile: the new size is reported
    }
}

void SetCurrentFolder(const std::string& path)
{
    if (!SetCurrentDirectoryA(path.c_str()))
        throw orbelin::IoError(static_cast<int>(GetLastError()), path, "cannot make the folder current");
}

int CreateFolder(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) ? 0 : static_cast<int>(GetLastError());
}

std::string FullPath(const std::string& path)
{
    // Starts at MAX_PATH; when the full name is longer, the call reports the size needed and the
    // loop retries with one more.
    DWORD capacity = MAX_PATH;
    for (;;) {
        std::string full(capacity, '\0');
        const DWORD length = GetFullPathNameA(path.c_str(), capacity, full.data(), nullptr);
        // Zero means the call failed, which is distinct from a buffer that was too small.
        if (length == 0)
            throw orbelin::IoError(static_cast<int>(GetLastError()), path, "invalid path");
        if (length < capacity) {
            full.resize(length);
            return full;
        }
        capacity = length + 1;
    }
}

} // namespace winui
