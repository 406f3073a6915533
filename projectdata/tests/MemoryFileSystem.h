#pragma once
// Files and folders in memory, with names as given (no letter case ignored; a file is the
// same file only under its one name), for tests of what the core does through FileSystem.
// Each call that succeeded is recorded, so that a test can say what was done, or that
// nothing was changed.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FileSystem.h"

class MemoryFileSystem final : public orbelin::FileSystem {
public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    // Writes of new files fail with this code (a full disk, say); 0: they succeed.
    int writeFailure = 0;

    using Move = std::pair<std::string, std::string>; // from, to
    std::vector<std::string> reads;
    std::vector<std::string> writes; // new files and bytes written over
    std::vector<Move> copies;
    std::vector<Move> renames;         // Rename and Replace
    std::vector<std::string> removals; // files and folders
    std::vector<std::string> foldersMade;
    // True while no call has changed a file or a folder.
    bool Unchanged() const
    {
        return writes.empty() && copies.empty() && renames.empty() && removals.empty() && foldersMade.empty();
    }

    std::string Join(const std::string& folder, const std::string& name) const override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::string Read(const std::string& path) override;
    bool WriteNew(const std::string& path, const std::string& bytes) override;
    void Overwrite(const std::string& path, long offset, const std::string& bytes) override;
    void CreateFolder(const std::string& path) override;
    void RemoveFolder(const std::string& path) override;
    void Delete(const std::string& path) override;
    void Copy(const std::string& from, const std::string& to, bool failIfExists) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Replace(const std::string& from, const std::string& to) override;
    std::size_t LongestPath() const override;

private:
    bool Taken(const std::string& path) const { return files.count(path) || folders.count(path); }
};
