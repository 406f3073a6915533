#pragma once
// The core's file operations on the platform the program runs on: the Win32 calls on
// Windows, POSIX calls natively that read paths as Windows does.
#include <string>

#include "FileSystem.h"

#ifdef _WIN32
#include "WinFileSystem.h"
using PlatformFiles = os::WinFileSystem;
#else
class PlatformFiles final : public orbelin::FileSystem {
public:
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
};

// The path as the POSIX calls name the file that Windows finds by it: backslashes read as
// slashes, and each name that does not exist as spelt replaced by the entry that differs from
// it only in letter case.
std::string OnDisk(const std::string& path);
#endif
