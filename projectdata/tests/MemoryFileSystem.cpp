/*
 * Implements the in-memory FileSystem. Paths are exact keys in files and folders. Each call that
 * reads or changes them is appended to its record list, and each failure throws IoError, carrying
 * a code, a path and a reason, before anything changes. Taken counts a name as used whether a file
 * or a folder holds it, so WriteNew, CreateFolder, Rename and Copy with failIfExists refuse
 * either.
 */
#include "MemoryFileSystem.h"

#include "IoError.h"

using namespace orbelin;

// Joins with exactly one backslash and collapses nothing, so a folder ending in a backslash yields
// two.
std::string MemoryFileSystem::Join(const std::string& folder, const std::string& name) const
{
    return folder + "\\" + name;
}

// Looks at files only, so a folder name gives false.
bool MemoryFileSystem::Exists(const std::string& path) { return files.count(path) != 0; }

bool MemoryFileSystem::IsFolder(const std::string& path) { return folders.count(path) != 0; }

// A name is the only identity, so two different spellings of one path are never the same file.
bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b) { return a == b && Taken(a); }

std::string MemoryFileSystem::Read(const std::string& path)
{
    const auto found = files.find(path);
    if (found == files.end())
        throw IoError(ErrorFileNotFound, path, "cannot open for reading");
    // Only reads that found their file are recorded.
    reads.push_back(path);
    return found->second;
}

bool MemoryFileSystem::WriteNew(const std::string& path, const std::string& bytes)
{
    // A taken name returns false before writeFailure is consulted. It is reported as taken even
    // while writes are set to fail.
    if (Taken(path))
        return false;
    if (writeFailure)
        throw IoError(writeFailure, path, "cannot write");
    files[path] = bytes;
    writes.push_back(path);
    return true;
}

void MemoryFileSystem::Overwrite(const std::string& path, long offset, const std::string& bytes)
{
    const auto found = files.find(path);
    if (found == files.end())
        throw IoError(ErrorFileNotFound, path, "cannot open for writing");
    std::string& file = found->second;
    // The bytes must lie inside the file, because Overwrite never grows it. For example, offset 10
    // with 4 bytes needs a file of at least 14 bytes.
    if (file.size() < static_cast<std::size_t>(offset) + bytes.size())
        throw IoError(ErrorHandleEof, path, "too short");
    file.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    writes.push_back(path);
}

void MemoryFileSystem::CreateFolder(const std::string& path)
{
    if (Taken(path))
        throw IoError(ErrorAlreadyExists, path, "cannot create the folder");
    folders.insert(path);
    foldersMade.push_back(path);
}

void MemoryFileSystem::RemoveFolder(const std::string& path)
{
    // erase returns the number of entries removed, which is 0 when the folder was not there.
    if (!folders.erase(path))
        throw IoError(ErrorFileNotFound, path, "cannot remove the folder");
    removals.push_back(path);
}

void MemoryFileSystem::Delete(const std::string& path)
{
    if (!files.erase(path))
        throw IoError(ErrorFileNotFound, path, "cannot delete");
    removals.push_back(path);
}

void MemoryFileSystem::Copy(const std::string& from, const std::string& to, bool failIfExists)
{
    // The error names the target path. The lambda throws, so the lines after a failed check never
    // run.
    const auto fail = [&](int code) { throw IoError(code, to, "cannot copy " + from + " here"); };
    if (!Exists(from))
        fail(ErrorFileNotFound);
    // Copying a file onto itself succeeds and records nothing.
    if (from == to)
        return;
    if (failIfExists && Taken(to))
        fail(ErrorAlreadyExists);
    // Without failIfExists, an existing target file is overwritten.
    files[to] = files[from];
    copies.push_back({from, to});
}

void MemoryFileSystem::Rename(const std::string& from, const std::string& to)
{
    if (!Exists(from))
        throw IoError(ErrorFileNotFound, to, "cannot rename " + from + " to this name");
    // Rename never overwrites. Replace, below, overwrites an existing file and refuses only a
    // folder; both record into renames.
    if (Taken(to))
        throw IoError(ErrorAlreadyExists, to, "cannot rename " + from + " to this name");
    files[to] = files[from];
    files.erase(from);
    renames.push_back({from, to});
}

void MemoryFileSystem::Replace(const std::string& from, const std::string& to)
{
    if (!Exists(from))
        throw IoError(ErrorFileNotFound, to, "cannot replace");
    if (IsFolder(to))
        throw IoError(ErrorAccessDenied, to, "cannot replace");
    files[to] = files[from];
    files.erase(from);
    renames.push_back({from, to});
}

// A fixed value, whatever the files and folders hold.
std::size_t MemoryFileSystem::LongestPath() const { return 259; }
