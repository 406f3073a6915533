#pragma once
// A fresh folder for one test, under the build tree, and the file operations the tests
// need in it. Paths are Windows paths; names below are relative to the folder.
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Folders given by the build, as Windows paths.
std::string BinFolder();        // extract.exe and standin.exe
std::string ScreenshotFolder(); // pictures saved for a person to look at
std::string SmallDiskFolder();  // the root of a 256 KB disk of its own, mounted around the run
std::string ArchiveFolder();    // archives of libarchive's test data (RAR, 7z, CAB) and real RAR samples
std::string AceCaseFolder();    // ACE archives of our test writer, each beside the files it holds
std::string Rar2CaseFolder();   // RAR 2.x archives of our test encoder, a folder each

class Scratch {
public:
    // Empties or creates a folder named after the running test. It is removed again when
    // the test passes and kept for a look when it fails.
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string Join(const std::string& name) const;

    void CreateFolder(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    void CopyIn(const std::string& source, const std::string& name) const;
    bool IsFolder(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path); // empty when missing
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);
// The names of the files and folders in the folder, sorted.
std::vector<std::string> FolderEntries(const std::string& path);
// Every file and folder under the folder, by its name relative to it in UTF-16 (archives hold
// names that the code page lacks): a file's bytes, "@" and its last-write time; "<folder>".
std::map<std::wstring, std::string> FileTree(const std::string& folder);
// Removes the folder and everything in it; a missing folder is no failure.
void RemoveTree(const std::string& path);
// Case-insensitive equality, as the file system compares names.
bool SamePath(const std::string& a, const std::string& b);

} // namespace e2e
