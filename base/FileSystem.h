#pragma once
// The file operations of the portable core, one implementation per platform: Win32 calls
// (os/), POSIX calls that read paths as Windows does (os/, natively), and a set of
// files in memory (tests). Every failure throws IoError naming the file and the reason,
// with the Windows system error code behind it; the queries (Exists, IsFolder, SameFile)
// answer with a bool.
#include <cstddef>
#include <string>

#include "IoError.h"

namespace orbelin {

// Runs a file operation whose failure the caller passes over (a file that may not be there
// to delete, a copy whose absence is reported later); true when it succeeded.
template <class Operation>
bool Attempt(Operation operation)
{
    try {
        operation();
        return true;
    } catch (const IoError&) {
        return false;
    }
}

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Where names are looked up ignoring case: the name as the folder holds it at the call.
    virtual std::string Join(const std::string& folder, const std::string& name) const = 0;
    virtual bool Exists(const std::string& path) = 0; // a file, not a folder
    virtual bool IsFolder(const std::string& path) = 0;
    // True when both paths name one existing file, however each is spelt: compared by the
    // file's identity (volume and file index, device and inode), never by the paths' text.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
    // The whole file. Throws IoError (ErrorIsAFolder for a folder).
    virtual std::string Read(const std::string& path) = 0;
    // Creates path with these bytes; false when something has that name already, an answer
    // rather than a failure: the writers beside a file pass such a name by. A failed write
    // throws IoError and leaves no file.
    virtual bool WriteNew(const std::string& path, const std::string& bytes) = 0;
    // Writes the bytes over those at offset of an existing file, which must hold them
    // already; nothing else changes. Throws IoError (ErrorHandleEof for a shorter file).
    virtual void Overwrite(const std::string& path, long offset, const std::string& bytes) = 0;
    // Fails with ErrorAlreadyExists where something has that name.
    virtual void CreateFolder(const std::string& path) = 0;
    virtual void RemoveFolder(const std::string& path) = 0; // only an empty one
    virtual void Delete(const std::string& path) = 0;
    // Copies into a new file beside `to` that then takes its place (ReplaceWithNew), so `to`
    // is never cut short: a failed copy (a full disk) leaves it as it was and nothing beside
    // it. A copy of a file onto itself changes nothing and succeeds. Failures name `to`.
    virtual void Copy(const std::string& from, const std::string& to, bool failIfExists) = 0;
    virtual void Rename(const std::string& from, const std::string& to) = 0; // fails when `to` exists
    // Puts `from` in the place of `to`, replacing a file there; whole or not at all.
    // Failures name `to`.
    virtual void Replace(const std::string& from, const std::string& to) = 0;
    // The most characters a path may have in these calls.
    virtual std::size_t LongestPath() const = 0;
};

// The n-th name (from 1) for a file written beside another to replace it: "~new.tmp", then
// "~new2.tmp" to "~new99.tmp", never longer than 10 characters, so a folder that can hold
// the file can hold it. Every program writes beside a file under these names.
constexpr int NamesBeside = 99;
std::string BesideName(int n);
// The n-th of those names in path's folder.
std::string NameBeside(const std::string& path, int n);

// Makes a new file beside path under the first name from NameBeside that nothing has:
// create(name) makes it only where nothing is, answering false when that name is taken (the
// next is tried) and throwing IoError, with nothing left under the name, when it fails.
// Returns the name made; throws IoError naming ~new.tmp, with path in the reason, when no
// name beside path is free.
template <class Create>
std::string CreateBeside(const std::string& path, Create create)
{
    for (int n = 1; n <= NamesBeside; ++n)
        if (create(NameBeside(path, n)))
            return NameBeside(path, n);
    throw IoError(ErrorAlreadyExists, NameBeside(path, 1), "no free name beside " + path + " for its replacement");
}

// The one way a file is written beside path and put in its place: writeNew(name) writes
// the new file as CreateBeside's create does. The complete file then replaces the one at
// path (or, with failIfExists, takes the name only where nothing has it); when that fails,
// the new file goes. Failures throw IoError naming path, or as CreateBeside's.
template <class WriteNew>
void ReplaceWithNew(FileSystem& files, const std::string& path, bool failIfExists, WriteNew writeNew)
{
    const std::string newFile = CreateBeside(path, writeNew);
    try {
        if (failIfExists)
            files.Rename(newFile, path);
        else
            files.Replace(newFile, path);
    } catch (const IoError&) {
        Attempt([&] { files.Delete(newFile); });
        throw;
    }
}

// Writes the bytes to a new file beside path and puts it in path's place once complete,
// so that a failed write (a full disk, say) leaves the file at path as it was and nothing
// beside it. A file that is not ours is never written over: the new file takes the first
// free name beside. A folder at path is refused before anything is written. Failures
// throw IoError naming path.
void WriteReplacing(FileSystem& files, const std::string& path, const std::string& bytes);

} // namespace orbelin
