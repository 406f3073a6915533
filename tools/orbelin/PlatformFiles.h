#pragma once
// The file operations of an export on the platform it runs on: winui's thin Win32 calls in
// the editor and orbelin.exe, POSIX calls natively that read paths as Windows does.
#include <string>

#include "Export.h"

class PlatformFiles final : public orbelin::ExportFiles {
public:
    std::string Join(const std::string& folder, const std::string& name) const override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    void MakeCurrent(const std::string& folder) override;
    int CreateFolder(const std::string& path) override;
    int RemoveFolder(const std::string& path) override;
    int Delete(const std::string& path) override;
    int Copy(const std::string& from, const std::string& to, bool failIfExists) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Replace(const std::string& from, const std::string& to) override;
    std::size_t LongestPath() const override;
};

// The folder of the running program, where the tool looks for extract.exe by default.
std::string ProgramFolder();

// A relative path made full from the current folder; a path from a root (or a drive)
// stays as written, since the export searches the project's paths for it as text.
std::string FullPath(const std::string& path);
