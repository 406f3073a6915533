#pragma once
// Files named in UTF-16, for names that the system's code page cannot hold (an archive's
// entries): the wide-character Win32 calls, with paths in their long form (\\?\), so that
// no length below the system's limit of about 32,000 characters fails. Those that return
// an int give 0 on success and the system error code otherwise.
#include <cstdint>
#include <string>

namespace os {

// Between the system's code page and UTF-16; a character the code page lacks becomes "?".
std::wstring Widened(const std::string& text);
std::string Narrowed(const std::wstring& text);

// The full path of path (relative names from the current folder), without the long prefix.
std::wstring FullPath(const std::wstring& path);
// The long form of a full path: \\?\C:\... or \\?\UNC\server\share\...
std::wstring LongPath(const std::wstring& fullPath);

bool FolderExists(const std::wstring& fullPath);
// Makes the folder and every missing folder on its way; 0 when it exists afterwards.
int CreateFolders(const std::wstring& fullPath);
int RemoveFile(const std::wstring& fullPath);
// Puts from in the place of to, replacing a file there.
int ReplaceFileWith(const std::wstring& from, const std::wstring& to);

// The first count bytes of a file, or fewer when it is shorter; empty when it cannot be read.
std::string FirstBytes(const std::wstring& fullPath, std::size_t count);
// The form in which Windows compares a path's letters: upper case, whatever the language.
std::wstring UpperCased(const std::wstring& path);
// The file's size; the system's code when it cannot be asked.
int FileSize(const std::wstring& fullPath, std::uint64_t& size);

// A file read from wherever a caller sets, shared with other readers (a CD's files are
// read-only).
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    int Open(const std::wstring& fullPath);
    // Up to size bytes; read is 0 at the end.
    int Read(void* bytes, std::size_t size, std::size_t& read);
    int Seek(std::uint64_t position);
    int Size(std::uint64_t& size);

private:
    void* handle_ = nullptr;
};

// A file made new, written from the start.
class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Fails with the system's code when a file of that name exists already.
    int Create(const std::wstring& fullPath);
    int Write(const void* bytes, std::size_t size);
    // A Windows FILETIME value.
    int SetWriteTime(std::uint64_t fileTime);
    int Close();

private:
    void* handle_ = nullptr;
};

} // namespace os
