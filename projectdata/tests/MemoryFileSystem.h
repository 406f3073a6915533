#pragma once
// Files and folders in memory, with names as given (no letter case ignored; a file is the
// same file only under its one name), for tests of what the core does through FileSystem.
#include <map>
#include <set>
#include <string>

#include "FileSystem.h"

class MemoryFileSystem final : public orbelin::FileSystem {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::string current;
    // Writes of new files fail with this code (a full disk, say); 0: they succeed.
    int writeFailure = 0;

    std::string Join(const std::string& folder, const std::string& name) const override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::string Read(const std::string& path) override;
    bool WriteNew(const std::string& path, const std::string& bytes) override;
    void Overwrite(const std::string& path, long offset, const std::string& bytes) override;
    void MakeCurrent(const std::string& folder) override;
    int CreateFolder(const std::string& path) override;
    int RemoveFolder(const std::string& path) override;
    int Delete(const std::string& path) override;
    int Copy(const std::string& from, const std::string& to, bool failIfExists) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Replace(const std::string& from, const std::string& to) override;
    std::size_t LongestPath() const override;

private:
    bool Taken(const std::string& path) const { return files.count(path) || folders.count(path); }
};
