/*
 * Declares the Windows implementation of orbelin::FileSystem, one override per file operation; it
 * is final, holds no fields of its own, and its Join and LongestPath are const, so calling them
 * leaves the object unchanged.
 */
#pragma once
// The core's file operations over Win32 calls (ANSI names, as the programs' texts are).
#include "FileSystem.h"

namespace os {

class WinFileSystem final : public orbelin::FileSystem {
public:
    std::string Join(const std::string& folder, const std::string& name) const override;
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::string Read(const std::string& path) override;
    bool WriteNew(const std::string& path, const std::string& bytes) override;
    // The offset is a long, so the position to overwrite must fit that type.
    void Overwrite(const std::string& path, long offset, const std::string& bytes) override;
    void CreateFolder(const std::string& path) override;
    void RemoveFolder(const std::string& path) override;
    void Delete(const std::string& path) override;
    void Copy(const std::string& from, const std::string& to, bool failIfExists) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Replace(const std::string& from, const std::string& to) override;
    std::size_t LongestPath() const override;
};

} // namespace os
