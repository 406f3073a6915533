/*
 * Wraps the wide-character Win32 file calls. Every call that opens, queries, creates, moves or
 * removes a file passes its path through LongPath, so callers hand in full paths, as FullPath
 * gives. InputFile reads an existing file through a handle; NewFile creates one exclusively,
 * writes it and sets its time, closing it in Close or its destructor.
 */
#include "WideFiles.h"

#include <windows.h>

namespace os {

namespace {

// GetLastError is read right after the call passed as the argument, so the code belongs to that
// call.
int Result(BOOL done) { return done ? 0 : static_cast<int>(GetLastError()); }

} // namespace

std::wstring Widened(const std::string& text)
{
    // A zero length would make the conversion call fail. Otherwise the first call, with no buffer,
    // returns the needed length and the second fills the buffer; explicit lengths mean no
    // terminating zero is counted.
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrowed(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::wstring FullPath(const std::wstring& path)
{
    // With no buffer, the size includes the terminating zero, while the second call's length
    // excludes it, so on success length < size and resize drops the zero. Any other outcome gives
    // an empty path; a first call that fails returns path unchanged.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full;
}

std::wstring LongPath(const std::wstring& fullPath)
{
    // For example, "C:\a" becomes "\\?\C:\a" and "\\server\share\x" becomes
    // "\\?\UNC\server\share\x", with substr(2) dropping the two leading backslashes. The long form
    // skips the system's resolution of "." and "..", hence full paths only.
    if (fullPath.compare(0, 4, L"\\\\?\\") == 0)
        return fullPath;
    if (fullPath.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    return L"\\\\?\\" + fullPath;
}

bool FolderExists(const std::wstring& fullPath)
{
    const DWORD attributes = GetFileAttributesW(LongPath(fullPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int CreateFolders(const std::wstring& fullPath)
{
    if (FolderExists(fullPath))
        return 0;
    const std::size_t separator = fullPath.find_last_of(L'\\');
    // A drive root or a share that is not there stops the climb.
    if (separator != std::wstring::npos && separator > 2) {
        const int parent = CreateFolders(fullPath.substr(0, separator));
        if (parent != 0)
            return parent;
    }
    // A folder made by someone else between the check and the call still counts as success. A file
    // of that name fails with the system's code.
    if (CreateDirectoryW(LongPath(fullPath).c_str(), nullptr) || FolderExists(fullPath))
        return 0;
    return static_cast<int>(GetLastError());
}

int RemoveFile(const std::wstring& fullPath) { return Result(DeleteFileW(LongPath(fullPath).c_str())); }

int ReplaceFileWith(const std::wstring& from, const std::wstring& to)
{
    // REPLACE_EXISTING lets from take the place of a file at to. WRITE_THROUGH returns only once
    // the move is flushed to disk.
    return Result(MoveFileExW(LongPath(from).c_str(), LongPath(to).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

std::string FirstBytes(const std::wstring& fullPath, std::size_t count)
{
    const HANDLE handle = CreateFileW(LongPath(fullPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    // A single ReadFile call; the buffer is trimmed to what it returned, and a failing read gives
    // empty.
    std::string bytes(count, '\0');
    DWORD read = 0;
    if (!ReadFile(handle, bytes.data(), static_cast<DWORD>(count), &read, nullptr))
        read = 0;
    CloseHandle(handle);
    bytes.resize(read);
    return bytes;
}

std::wstring UpperCased(const std::wstring& path)
{
    std::wstring upper = path;
    // The output has exactly the input's length; an empty path skips the call, which refuses a
    // zero length.
    if (!upper.empty())
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()), upper.data(),
                     static_cast<int>(upper.size()));
    return upper;
}

int FileSize(const std::wstring& fullPath, std::uint64_t& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(LongPath(fullPath).c_str(), GetFileExInfoStandard, &data))
        return static_cast<int>(GetLastError());
    // A folder is refused as access denied, so a success is always a file's size.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    // The two 32-bit halves are joined: high 1 and low 5 give 4294967301. On failure, size is left
    // untouched.
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
}

InputFile::~InputFile()
{
    if (handle_)
        CloseHandle(handle_);
}

int InputFile::Open(const std::wstring& fullPath)
{
    const HANDLE handle = CreateFileW(LongPath(fullPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    handle_ = handle;
    return 0;
}

int InputFile::Read(void* bytes, std::size_t size, std::size_t& read)
{
    DWORD count = 0;
    // One request is capped at 0x10000000 bytes so that it fits a DWORD, so read can be less than
    // size and callers loop until it is 0.
    const BOOL done =
        ReadFile(handle_, bytes, size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size), &count, nullptr);
    read = count;
    return Result(done);
}

int InputFile::Seek(std::uint64_t position)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(position);
    return Result(SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN));
}

int InputFile::Size(std::uint64_t& size)
{
    LARGE_INTEGER length;
    if (!GetFileSizeEx(handle_, &length))
        return static_cast<int>(GetLastError());
    size = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
}

NewFile::~NewFile() { Close(); }

int NewFile::Create(const std::wstring& fullPath)
{
    // Any file already open is closed first. Share mode 0 keeps other openers out while the file
    // is written.
    Close();
    const HANDLE handle =
        CreateFileW(LongPath(fullPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    handle_ = handle;
    return 0;
}

int NewFile::Write(const void* bytes, std::size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle_, next, chunk, &written, nullptr))
            return static_cast<int>(GetLastError());
        // A write that accepts nothing ends the loop with an error instead of spinning forever.
        if (written == 0)
            return ERROR_WRITE_FAULT;
        next += written;
        size -= written;
    }
    return 0;
}

int NewFile::SetWriteTime(std::uint64_t fileTime)
{
    // Low 32 bits first, then high. Only the last-write time is set; the creation and access times
    // are passed as null and left as they are.
    FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    return Result(SetFileTime(handle_, nullptr, nullptr, &time));
}

int NewFile::Close()
{
    if (!handle_)
        return 0;
    // handle_ is cleared even when CloseHandle fails, so the destructor never closes it a second
    // time; call Close to see a close error.
    const int result = Result(CloseHandle(handle_));
    handle_ = nullptr;
    return result;
}

} // namespace os
