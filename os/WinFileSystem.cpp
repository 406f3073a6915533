/*
 * The core's file operations through the ANSI Win32 calls. New files are created exclusively,
 * flushed and deleted again when any step fails; Overwrite writes into an existing file that must
 * already be long enough; Copy builds its file through ReplaceWithNew under a temporary name.
 * Failures become IoError with the Win32 code, the path and what was attempted, and FileHandle
 * closes handles on every exit, throws included.
 */
#include "WinFileSystem.h"

#include <windows.h>

#include <algorithm>

#include "Files.h"
#include "IoError.h"

namespace os {

namespace {

// A handle closed with its scope.
class FileHandle {
public:
    // INVALID_HANDLE_VALUE, the value CreateFileA fails with, marks "no handle", so a failed open
    // is never closed.
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now, so that a failure to close (the last buffered write) counts.
    bool Close()
    {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// For helpers that return 0 or a system code.
void Check(int code, const std::string& path, const std::string& what)
{
    if (code != 0)
        throw orbelin::IoError(code, path, what);
}

[[noreturn]] void Fail(const std::string& path, const std::string& what)
{
    // Reads GetLastError first, so call it right after the failing call.
    throw orbelin::IoError(static_cast<int>(GetLastError()), path, what);
}

// Windows refuses to open a folder as access denied: it is told as what it is.
[[noreturn]] void FailToOpen(const std::string& path, const std::string& what)
{
    // The code is read before FolderExists, whose own system calls can change the last error.
    const int code = static_cast<int>(GetLastError());
    throw orbelin::IoError(FolderExists(path) ? orbelin::ErrorIsAFolder : code, path, what);
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        // Writes at most 1 MiB per call. A write that accepts nothing fails instead of looping
        // forever.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool WinFileSystem::WriteNew(const std::string& path, const std::string& bytes)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        // A folder of that name, or a file being deleted, is refused as access denied.
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED && (FileExists(path) || FolderExists(path)));
        // A name already taken gives false, as O_EXCL does on POSIX. Any other failure throws.
        if (taken)
            return false;
        throw orbelin::IoError(static_cast<int>(error), path, "cannot create");
    }
    // Flushed before close, with the error taken before close can change it. A close failure
    // counts only when writing succeeded.
    bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
    DWORD error = written ? 0 : GetLastError();
    if (!file.Close() && written) {
        written = false;
        error = GetLastError();
    }
    if (!written) {
        DeleteFileA(path.c_str()); // never a half-written file
        throw orbelin::IoError(static_cast<int>(error), path, "cannot write");
    }
    return true;
}

std::string WinFileSystem::Join(const std::string& folder, const std::string& name) const
{
    // Plain concatenation; unlike the POSIX side, there is no case lookup, since Windows matches
    // names regardless of case.
    return folder + "\\" + name;
}

bool WinFileSystem::Exists(const std::string& path) { return FileExists(path); }

bool WinFileSystem::IsFolder(const std::string& path) { return FolderExists(path); }

bool WinFileSystem::SameFile(const std::string& a, const std::string& b) { return os::SameFile(a, b); }

std::string WinFileSystem::Read(const std::string& path)
{
    // Shared with other readers: a CD or a file another program has open refuses more.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        FailToOpen(path, "cannot open for reading");
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr))
            Fail(path, "cannot read");
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
    }
}

void WinFileSystem::Overwrite(const std::string& path, long offset, const std::string& bytes)
{
    // Never creates, never truncates.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        FailToOpen(path, "cannot open for writing");
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        Fail(path, "cannot read the size");
    // The file must already reach offset plus the byte count: a 100-byte file refuses 8 bytes at
    // offset 96.
    if (size.QuadPart < static_cast<LONGLONG>(offset) + static_cast<LONGLONG>(bytes.size()))
        throw orbelin::IoError(orbelin::ErrorHandleEof, path,
                               "too short to hold " + std::to_string(bytes.size()) + " bytes at offset " +
                                   std::to_string(offset));
    // offset is a long, 32 bits on Windows, so the low part alone positions it and the high part
    // is null.
    if (SetFilePointer(file.get(), offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        Fail(path, "cannot position in the file");
    if (!WriteAll(file.get(), bytes))
        Fail(path, "cannot write");
    // Closed explicitly, so a failure of the last write-back is reported.
    if (!file.Close())
        Fail(path, "cannot close");
}

void WinFileSystem::CreateFolder(const std::string& path)
{
    Check(os::CreateFolder(path), path, "cannot create the folder");
}

void WinFileSystem::RemoveFolder(const std::string& path)
{
    Check(os::RemoveFolder(path), path, "cannot remove the folder");
}

void WinFileSystem::Delete(const std::string& path) { Check(RemoveFile(path), path, "cannot delete"); }

void WinFileSystem::Copy(const std::string& from, const std::string& to, bool failIfExists)
{
    // A file copied onto itself is left as it is.
    if (SameFile(from, to))
        return;
    try {
        // A plain rename refuses a file in the way, as a copy that fails if one exists.
        orbelin::ReplaceWithNew(*this, to, failIfExists, [&](const std::string& name) {
            if (Exists(name) || IsFolder(name))
                return false;
            // The candidate name is checked first, so CopyFileTo with IfExists::Fail should not
            // meet a file there. A failed copy removes its partial file.
            if (const int code = CopyFileTo(from, name, IfExists::Fail)) {
                RemoveFile(name); // never a half-written file
                throw orbelin::IoError(code, name, "cannot copy");
            }
            return true;
        });
    } catch (const orbelin::IoError& e) {
        // Any failure is rethrown against the target, with the source named in the text.
        throw orbelin::IoError(e.code(), to, "cannot copy " + from + " here");
    }
}

void WinFileSystem::Rename(const std::string& from, const std::string& to)
{
    Check(RenameFile(from, to), to, "cannot rename " + from + " to this name");
}

void WinFileSystem::Replace(const std::string& from, const std::string& to)
{
    Check(ReplaceFileWith(from, to), to, "cannot replace");
}

// The ANSI file calls take MAX_PATH characters with the terminating zero.
std::size_t WinFileSystem::LongestPath() const { return MAX_PATH - 1; }

} // namespace os
