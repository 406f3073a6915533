#include "MemoryFileSystem.h"

#include "IoError.h"

using namespace orbelin;

std::string MemoryFileSystem::Join(const std::string& folder, const std::string& name) const
{
    return folder + "\\" + name;
}

bool MemoryFileSystem::Exists(const std::string& path) { return files.count(path) != 0; }

bool MemoryFileSystem::IsFolder(const std::string& path) { return folders.count(path) != 0; }

bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b) { return a == b && Taken(a); }

std::string MemoryFileSystem::Read(const std::string& path)
{
    const auto found = files.find(path);
    if (found == files.end())
        throw IoError(ErrorFileNotFound, path, "cannot open for reading");
    return found->second;
}

bool MemoryFileSystem::WriteNew(const std::string& path, const std::string& bytes)
{
    if (Taken(path))
        return false;
    if (writeFailure)
        throw IoError(writeFailure, path, "cannot write");
    files[path] = bytes;
    return true;
}

void MemoryFileSystem::Overwrite(const std::string& path, long offset, const std::string& bytes)
{
    const auto found = files.find(path);
    if (found == files.end())
        throw IoError(ErrorFileNotFound, path, "cannot open for writing");
    std::string& file = found->second;
    if (file.size() < static_cast<std::size_t>(offset) + bytes.size())
        throw IoError(ErrorHandleEof, path, "too short");
    file.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

void MemoryFileSystem::MakeCurrent(const std::string& folder)
{
    if (!IsFolder(folder))
        throw IoError(ErrorPathNotFound, folder, "cannot make the folder current");
    current = folder;
}

int MemoryFileSystem::CreateFolder(const std::string& path)
{
    if (Taken(path))
        return ErrorAlreadyExists;
    folders.insert(path);
    return 0;
}

int MemoryFileSystem::RemoveFolder(const std::string& path) { return folders.erase(path) ? 0 : ErrorFileNotFound; }

int MemoryFileSystem::Delete(const std::string& path) { return files.erase(path) ? 0 : ErrorFileNotFound; }

int MemoryFileSystem::Copy(const std::string& from, const std::string& to, bool failIfExists)
{
    if (!Exists(from))
        return ErrorFileNotFound;
    if (from == to)
        return 0;
    if (failIfExists && Taken(to))
        return ErrorAlreadyExists;
    files[to] = files[from];
    return 0;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to)
{
    if (!Exists(from))
        return ErrorFileNotFound;
    if (Taken(to))
        return ErrorAlreadyExists;
    files[to] = files[from];
    files.erase(from);
    return 0;
}

int MemoryFileSystem::Replace(const std::string& from, const std::string& to)
{
    if (!Exists(from))
        return ErrorFileNotFound;
    if (IsFolder(to))
        return ErrorAccessDenied;
    files[to] = files[from];
    files.erase(from);
    return 0;
}

std::size_t MemoryFileSystem::LongestPath() const { return 259; }
