#pragma once
// The file operations of the portable core, one implementation per platform: Win32 calls
// (winui), POSIX calls that read paths as Windows does (the native tool), and a set of
// files in memory (tests). Codes: 0 success, else a Windows system error code.
#include <string>

namespace orbelin {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Where names are looked up ignoring case: the name as the folder holds it at the call.
    virtual std::string Join(const std::string& folder, const std::string& name) const = 0;
    virtual bool Exists(const std::string& path) = 0; // a file, not a folder
    virtual bool IsFolder(const std::string& path) = 0;
    // The whole file. Throws IoError.
    virtual std::string Read(const std::string& path) = 0;
    // Creates path with these bytes; false when something has that name already. A failed
    // write throws IoError and leaves no file.
    virtual bool WriteNew(const std::string& path, const std::string& bytes) = 0;
    // Creates path or empties the file there (which keeps the letter case of its name) and
    // writes the bytes. A failed write throws IoError and leaves no file.
    virtual void Write(const std::string& path, const std::string& bytes) = 0;
    // Writes the bytes over those at offset of an existing file, which must hold them
    // already; nothing else changes. Throws IoError (ErrorHandleEof for a shorter file).
    virtual void Overwrite(const std::string& path, long offset, const std::string& bytes) = 0;
    virtual void MakeCurrent(const std::string& folder) = 0; // throws IoError
    virtual int CreateFolder(const std::string& path) = 0;
    virtual int RemoveFolder(const std::string& path) = 0; // only an empty one
    virtual int Delete(const std::string& path) = 0;
    virtual int Copy(const std::string& from, const std::string& to, bool failIfExists) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0; // fails when `to` exists
    // Puts from in the place of to, replacing a file there whole or not at all.
    virtual int Replace(const std::string& from, const std::string& to) = 0;
};

// Writes the bytes to a new file beside path and puts it in path's place once it is
// complete. The new file is path + ".new", or ".new2", ".new3" and on while a file that
// is not ours has the name. A failure throws IoError and leaves path as it was and
// nothing beside it.
void WriteReplacing(FileSystem& files, const std::string& path, const std::string& bytes);

} // namespace orbelin
