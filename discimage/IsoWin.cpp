// On Windows the CD root's names are read with the wide-character calls, so that names outside
// the code page reach the Joliet tree as they are; paths take the \\?\ form, which has no
// MAX_PATH limit.
#include <windows.h>

#include <archive_entry.h>

#include <algorithm>
#include <clocale>
#include <set>

#include "FileSystem.h"
#include "IoError.h"
#include "IsoPlatform.h"
#include "WideFiles.h"

namespace orbelin {

namespace {

// An empty result from os::FullPath falls back to the path as given, so a path it does not make
// full passes through unchanged.
std::wstring FullWide(const std::wstring& path)
{
    const std::wstring full = os::FullPath(path);
    return full.empty() ? path : full;
}

// The path made full, in the \\?\ form the wide calls take beyond MAX_PATH.
std::wstring LongPath(const std::string& path) { return os::LongPath(FullWide(os::Widened(path))); }

std::wstring JoinWide(const std::wstring& folder, const std::wstring& name)
{
    return folder.ends_with(L'\\') ? folder + name : folder + L"\\" + name;
}

// Item paths are kept with forward slashes, and the wide file calls get them with backslashes:
// a/b.txt becomes a\b.txt.
std::wstring WithBackslashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Lists one folder below the CD root and then descends into each subfolder right after that
// subfolder's own item. root is the long wide form used for the calls and cdRoot the form shown in
// messages. relative is the folder's path below the root with forward slashes, and it is empty for
// the root itself.
void ListFolder(const std::string& cdRoot, const std::wstring& root, const std::wstring& relative,
                std::vector<CdRootItem>& items)
{
    const std::wstring folder = relative.empty() ? root : JoinWide(root, WithBackslashes(relative));
    WIN32_FIND_DATAW found;
    // FindFirstFileW already yields the first entry, so the loop below is a do-while that keeps
    // it.
    const HANDLE search = FindFirstFileW(JoinWide(folder, L"*").c_str(), &found);
    const std::string shownFolder = relative.empty() ? cdRoot : cdRoot + "\\" + os::Narrowed(WithBackslashes(relative));
    if (search == INVALID_HANDLE_VALUE)
        throw IoError(static_cast<int>(GetLastError()), shownFolder, "the folder cannot be read for the image");
    // Entries are gathered and the search handle is closed before any recursion, so a deep tree
    // holds only one open search at a time.
    std::vector<WIN32_FIND_DATAW> entries;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back(found);
    } while (FindNextFileW(search, &found));
    // The error code is read before FindClose, which could change it. ERROR_NO_MORE_FILES is the
    // normal end of the listing, and any other code means it stopped early.
    const DWORD ended = GetLastError();
    FindClose(search);
    if (ended != ERROR_NO_MORE_FILES)
        throw IoError(static_cast<int>(ended), shownFolder, "the folder cannot be read for the image");

    // This set is local to one call, so code-page collisions are checked only between names in the
    // same folder.
    std::set<std::string> codePageNames;
    for (const WIN32_FIND_DATAW& entry : entries) {
        const std::wstring name = entry.cFileName;
        CdRootItem item;
        item.relative = relative.empty() ? name : relative + L"/" + name;
        item.shown = shownFolder + "\\" + os::Narrowed(name);
        // On Windows wchar_t is 16 bits, so the code units are copied as they are into the UTF-16
        // string that the Joliet check takes.
        if (const std::optional<std::string> problem = JolietNameProblem(std::u16string(name.begin(), name.end())))
            throw Error(item.shown + " cannot go on the image: " + *problem);
        // The length limit is measured in bytes, on the code-page form of the whole relative path
        // rather than on the single name.
        if (const std::optional<std::string> problem = JolietPathProblem(os::Narrowed(item.relative).size()))
            throw Error(item.shown + " cannot go on the image: " + *problem);
        // libarchive forms the ISO 9660 and Rock Ridge names from the code page's form of a name
        // ("?" for what it lacks) and keeps one file of two whose forms are the same.
        const std::string codePageForm = os::Narrowed(name);
        // insert reports false when the code-page form is already in the set, which catches two
        // distinct wide names that narrow to the same string.
        if (!codePageNames.insert(codePageForm).second)
            throw Error(item.shown + " cannot go on the image: in the system's code page its name is " + codePageForm +
                        ", as another's in that folder is (rename one)");
        item.folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // Only folders that are reparse points are refused; without this check the recursion below
        // would descend through the link.
        if (item.folder && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            throw Error(item.shown + " cannot go on the image: it is a link to a folder (copy the folder there)");
        // The size joins the two 32-bit halves of the file size: high 1 and low 16 give
        // 4294967312. A folder counts as 0.
        item.size = item.folder ? 0 : (std::uint64_t{entry.nFileSizeHigh} << 32 | entry.nFileSizeLow);
        items.push_back(item);
        if (item.folder)
            ListFolder(cdRoot, root, item.relative, items);
    }
}

int LastCode() { return static_cast<int>(GetLastError()); }

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Builds an OVERLAPPED that carries only a 64-bit position split across two DWORDs: 0x100000800
// gives OffsetHigh 1 and Offset 0x800.
OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

std::vector<CdRootItem> ListCdRoot(const std::string& cdRoot)
{
    std::vector<CdRootItem> items;
    // The listing starts from an empty relative path, so the items at the top level have bare
    // names as their relative paths.
    ListFolder(cdRoot, LongPath(cdRoot), L"", items);
    // Code unit order puts a folder before what it holds.
    std::sort(items.begin(), items.end(),
              [](const CdRootItem& a, const CdRootItem& b) { return a.relative < b.relative; });
    return items;
}

void SetEntryPath(archive_entry* entry, const CdRootItem& item)
{
    // The wide call hands the name over as UTF-16, so it does not pass through the code page the
    // way the narrow names do.
    archive_entry_copy_pathname_w(entry, item.relative.c_str());
}

// Switches LC_CTYPE to the system's code page for the lifetime of this object, and the destructor
// restores the locale that was set before. previous_ keeps its own copy because the next setlocale
// call may overwrite the string that the query returns, and "C" stands in when the query returns
// null.
NameCharacterSet::NameCharacterSet()
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    previous_ = current ? current : "C";
    std::setlocale(LC_CTYPE, ""); // the system's code page
}

NameCharacterSet::~NameCharacterSet() { std::setlocale(LC_CTYPE, previous_.c_str()); }

// FILE_SHARE_READ lets other readers open the file but no writers while it is open, and the
// sequential-scan flag suits reading it from start to end.
SourceFile::SourceFile(const std::string& cdRoot, const CdRootItem& item)
    : shown_(item.shown), handle_(reinterpret_cast<std::intptr_t>(CreateFileW(
                              JoinWide(LongPath(cdRoot), WithBackslashes(item.relative)).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)))
{
    if (AsHandle(handle_) == INVALID_HANDLE_VALUE)
        throw IoError(LastCode(), shown_, "cannot be read for the image");
}

SourceFile::~SourceFile() { CloseHandle(AsHandle(handle_)); }

// Returns the number of bytes read, which can be fewer than count. A read at the end of the file
// succeeds with 0.
std::size_t SourceFile::Read(void* bytes, std::size_t count)
{
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), bytes, static_cast<DWORD>(count), &got, nullptr))
        throw IoError(LastCode(), shown_, "cannot be read for the image");
    return got;
}

// The image is written into a new file beside the target, opened with CREATE_NEW and no sharing.
// The callback returns true once a file is created and false only when the name is already taken;
// any other failure throws.
ImageFile::ImageFile(const std::string& image)
    : image_(image), handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))
{
    temporary_ = CreateBeside(image, [this](const std::string& name) {
        handle_ = reinterpret_cast<std::intptr_t>(CreateFileW(LongPath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (AsHandle(handle_) != INVALID_HANDLE_VALUE)
            return true;
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            return false;
        throw IoError(static_cast<int>(code), name, "the image cannot be written");
    });
}

// Deletes the temporary file unless Commit has succeeded, so an image that failed or was abandoned
// leaves no partial file behind.
ImageFile::~ImageFile()
{
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE)
        CloseHandle(AsHandle(handle_));
    if (!committed_)
        DeleteFileW(LongPath(temporary_).c_str());
}

// Reports failure by returning false instead of throwing, and keeps the code in errorCode_. A
// short write with no error code set is recorded as ErrorDiskFull.
bool ImageFile::Append(const void* bytes, std::size_t count)
{
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes, static_cast<DWORD>(count), &written, nullptr) || written != count) {
        errorCode_ = GetLastError() != 0 ? LastCode() : ErrorDiskFull;
        return false;
    }
    return true;
}

// Reads at the given position rather than at the current one. A read that returns fewer bytes than
// asked for is reported as ErrorHandleEof.
void ImageFile::Read(std::uint64_t offset, unsigned char* bytes, std::size_t count)
{
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), bytes, static_cast<DWORD>(count), &got, &at) || got != count)
        throw IoError(got != count ? ErrorHandleEof : LastCode(), temporary_, "the image cannot be read back");
}

// Overwrites the bytes at the given offset, unlike Append, which adds at the current position.
void ImageFile::Write(std::uint64_t offset, const unsigned char* bytes, std::size_t count)
{
    OVERLAPPED at = At(offset);
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes, static_cast<DWORD>(count), &written, &at) || written != count)
        throw IoError(LastCode(), temporary_, "the image cannot be written");
}

// Flushes, closes, and then moves the temporary file over the image. The handle is closed before
// the move because it was opened with no sharing. It is also marked invalid so that the destructor
// does not close it again. committed_ is set only after the move succeeds, so on any failure the
// destructor deletes the temporary file.
void ImageFile::Commit()
{
    int code = FlushFileBuffers(AsHandle(handle_)) ? 0 : LastCode();
    CloseHandle(AsHandle(handle_));
    handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    if (code == 0 && !MoveFileExW(LongPath(temporary_).c_str(), LongPath(image_).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = LastCode();
    if (code != 0)
        throw IoError(code, image_, "the image cannot be written");
    committed_ = true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    const bool atRoot = separator == 0 || (separator == 2 && path[1] == ':');
    return path.substr(0, atRoot ? separator + 1 : separator);
}

bool FolderExists(const std::string& folder)
{
    // Returns false when the attributes cannot be read and also when the path names a file.
    const DWORD attributes = GetFileAttributesW(LongPath(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LiesInFolder(const std::string& path, const std::string& folder)
{
    std::wstring full = FullWide(WithBackslashes(os::Widened(path)));
    std::wstring root = FullWide(WithBackslashes(os::Widened(folder)));
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    CharUpperBuffW(root.data(), static_cast<DWORD>(root.size()));
    return full.size() > root.size() && full.starts_with(root) && (root.ends_with(L'\\') || full[root.size()] == L'\\');
}

std::string StagingFolder()
{
    wchar_t folder[MAX_PATH + 1];
    // GetTempPathW returns 0 on failure, or the size it needs when the buffer is too small. In
    // either case a description is returned instead of a path.
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length == 0 || length > MAX_PATH ? "the temporary folder" : os::Narrowed(std::wstring(folder, length));
}

// TMP is the first environment variable that GetTempPathW consults.
const char* StagingVariable() { return "TMP"; }

} // namespace orbelin
