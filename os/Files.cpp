/*
 * Wraps Win32 file, folder and current-folder calls, using the ANSI functions throughout. Most
 * actions return through Outcome: 0 on success, otherwise the system error code, which the caller
 * weighs. Only SetCurrentFolder and FullPath throw IoError. CurrentFolder and FullPath retry with
 * a bigger buffer until the length the system reports fits.
 */
#include "Files.h"

#include <windows.h>

#include "IoError.h"

namespace os {

namespace {

// Must run directly after the call it judges, before anything else can overwrite the last error.
int Outcome(BOOL done) { return done ? 0 : static_cast<int>(GetLastError()); }

// Opened for no access at all, a file in use by others can still tell who it is; a
// folder needs the backup flag to be opened.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The information is read before the handle is closed, and the handle is closed whether or not
    // that read succeeded.
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    return known;
}

} // namespace

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path and a folder both give false.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CanOpenFile(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

int CopyFileTo(const std::string& from, const std::string& to, IfExists ifExists)
{
    // The third argument is fail-if-exists: IfExists::Fail keeps a file already at to and makes
    // the copy fail.
    return Outcome(CopyFileA(from.c_str(), to.c_str(), ifExists == IfExists::Fail));
}

int RemoveFile(const std::string& path) { return Outcome(DeleteFileA(path.c_str())); }

int RenameFile(const std::string& from, const std::string& to) { return Outcome(MoveFileA(from.c_str(), to.c_str())); }

int ReplaceFileWith(const std::string& from, const std::string& to)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
    return Outcome(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

bool SameFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    // If either path cannot be opened the answer is false, even when both strings are identical.
    return IdentityOf(a, first) && IdentityOf(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

int CreateFolder(const std::string& path) { return Outcome(CreateDirectoryA(path.c_str(), nullptr)); }

int RemoveFolder(const std::string& path) { return Outcome(RemoveDirectoryA(path.c_str())); }

std::string CurrentFolder()
{
    // Asked with no buffer, the call returns the size needed including the terminator, for example
    // 5 for C:\A.
    DWORD capacity = GetCurrentDirectoryA(0, nullptr);
    for (;;) {
        std::string folder(capacity, '\0');
        const DWORD length = GetCurrentDirectoryA(capacity, folder.data());
        // When the buffer was big enough the length excludes the terminator: 4 for C:\A in a
        // capacity of 5, so the string is cut to 4.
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

std::string FullPath(const std::string& path)
{
    DWORD capacity = MAX_PATH;
    for (;;) {
        std::string full(capacity, '\0');
        const DWORD length = GetFullPathNameA(path.c_str(), capacity, full.data(), nullptr);
        // A length of 0 is the only failure; any other value is either the length that fitted or
        // the size needed.
        if (length == 0)
            throw orbelin::IoError(static_cast<int>(GetLastError()), path, "invalid path");
        if (length < capacity) {
            full.resize(length);
            return full;
        }
        // The retry uses the needed size plus one, and the loop checks again because the answer
        // can change between calls.
        capacity = length + 1;
    }
}

} // namespace os
