/*
 * Gives each test its own scratch folder, named after the running test, under the build's scratch
 * root, plus the file helpers the tests use in it. A Scratch empties or creates its folder when
 * constructed and removes it again on destruction, but only if the test passed. Simple helpers use
 * the ANSI calls on the names they are given. The tree walks go through wide long-form paths, so
 * names outside the code page and paths beyond the ANSI length still work. FileTree records each
 * file's bytes with its last-write time, so comparing two trees shows both changed contents and
 * rewritten files.
 */
#include "Scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

namespace {

// Joins with a single backslash and adds no check, so a folder ending in a backslash gives a
// doubled separator.
std::string Joined(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// Parameterised tests carry "/" in their names; a folder name cannot.
std::string FolderNameOfRunningTest()
{
    // This is null outside a running test, so a Scratch may only be constructed inside one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, suite "Startup/SilentEnd" and test
    // "EndsWithStatusZeroAndNoWindow/DataFileMissing" become
    // "Startup_SilentEnd.EndsWithStatusZeroAndNoWindow_DataFileMissing".
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

} // namespace

std::string BinFolder() { return E2E_BIN_FOLDER; }
std::string ScreenshotFolder() { return E2E_SCREENSHOT_FOLDER; }
std::string SmallDiskFolder() { return E2E_SMALL_DISK_FOLDER; }
std::string ArchiveFolder() { return E2E_ARCHIVE_FOLDER; }
std::string AceCaseFolder() { return E2E_ACE_CASE_FOLDER; }
std::string Rar2CaseFolder() { return E2E_RAR2_CASE_FOLDER; }

// The path is fixed in the initializer, before the body touches the disk, and stays the same for
// the object's whole life.
Scratch::Scratch() : path_(Joined(E2E_SCRATCH_FOLDER, FolderNameOfRunningTest()))
{
    // The result is ignored because the root usually exists already; only the test's own folder
    // must be newly made.
    CreateDirectoryA(E2E_SCRATCH_FOLDER, nullptr);
    // Clears what an earlier failed run of the same test left behind, since failed runs keep their
    // files.
    RemoveTree(path_);
    if (!CreateDirectoryA(path_.c_str(), nullptr))
        throw std::runtime_error("cannot create " + path_);
}

Scratch::~Scratch()
{
    // Runs while the test is still current, so this sees the failures of the test that owns the
    // folder.
    if (::testing::Test::HasFailure())
        std::printf("files of the failed test kept in %s\n", path_.c_str());
    else
        RemoveTree(path_);
}

std::string Scratch::Join(const std::string& name) const { return Joined(path_, name); }

void Scratch::CreateFolder(const std::string& name) const
{
    if (!CreateDirectoryA(Join(name).c_str(), nullptr))
        throw std::runtime_error("cannot create " + Join(name));
}

void Scratch::WriteFile(const std::string& name, const std::string& bytes) const
{
    // Truncates an existing file; the folder the name lies in must already exist, or the stream
    // fails and the throw below reports it.
    std::ofstream out(Join(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + Join(name));
}

void Scratch::CopyIn(const std::string& source, const std::string& name) const
{
    // FALSE lets the copy overwrite a file already at the target name.
    if (!CopyFileA(source.c_str(), Join(name).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + source + " to " + Join(name));
}

bool Scratch::IsFolder(const std::string& name) const { return FolderExists(Join(name)); }

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed, and the range is then empty, giving "".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FolderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path yields INVALID_FILE_ATTRIBUTES, so it counts as neither a folder nor a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    // A missing folder fails here and gives an empty list; an existing one always yields "." and
    // "..", which the loop drops.
    const HANDLE search = FindFirstFileA(Joined(path, "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    // Sorts by byte value, so upper case comes before lower case: "B" sorts ahead of "a".
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

std::wstring Wide(const std::string& text)
{
    // With a length of -1 the size counts the terminating null: "ab" gives 3, and the resize below
    // trims it back to 2.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string WideFileBytes(const std::wstring& path)
{
    // Only shared reading is allowed, so a file another process holds open for writing fails here
    // and shows as "<unreadable>" in the tree.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<unreadable>";
    std::string bytes;
    std::vector<char> buffer(65536);
    DWORD read = 0;
    // Stops on a read error as well as at the end of the file, when read comes back as zero.
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0)
        bytes.append(buffer.data(), read);
    CloseHandle(file);
    return bytes;
}

void AddWideTree(const std::wstring& folder, const std::wstring& prefix, std::map<std::wstring, std::string>& tree)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Marks the folder itself, then recurses with the prefix extended, so keys take the
            // form L"sub\\file.txt".
            tree[prefix + name] = "<folder>";
            AddWideTree(folder + L"\\" + name, prefix + name + L"\\", tree);
        } else {
            // Joins the two halves of the FILETIME into one 64-bit count, so a file rewritten with
            // the same bytes still changes its value.
            const ULONGLONG time =
                (ULONGLONG(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
            tree[prefix + name] = WideFileBytes(folder + L"\\" + name) + "@" + std::to_string(time);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Wide: the unpacking program's tests leave names that the code page cannot hold.
void RemoveWideTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring inner = path + L"\\" + name;
            // Clears attributes such as read-only, which would otherwise make the delete or the
            // folder removal fail.
            SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveWideTree(inner);
            else
                DeleteFileW(inner.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    // Errors are not checked anywhere in this walk; for a missing path both the search and this
    // call just fail, which is why a missing folder is no failure.
    RemoveDirectoryW(path.c_str());
}

// The long form of a full path, for paths longer than the ANSI calls take.
std::wstring LongWide(const std::string& path)
{
    // Paths that already start with two backslashes are passed through unprefixed; any other path
    // gets "\\?\", as "C:\x" becomes "\\?\C:\x", which only works with a full path.
    return path.rfind("\\\\", 0) == 0 ? Wide(path) : L"\\\\?\\" + Wide(path);
}

} // namespace

std::map<std::wstring, std::string> FileTree(const std::string& folder)
{
    std::map<std::wstring, std::string> tree;
    AddWideTree(LongWide(folder), L"", tree);
    return tree;
}

void RemoveTree(const std::string& path) { RemoveWideTree(LongWide(path)); }

bool SamePath(const std::string& a, const std::string& b)
{
    // Lengths are passed explicitly and NORM_IGNORECASE is set, so "C:\Games" and "c:\GAMES"
    // compare equal.
    return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

} // namespace e2e
