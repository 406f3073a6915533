// Natively the export meets Windows paths: backslashes separate names, and names ignore
// letter case (the export copies an icon by its upper-cased path).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "IoError.h"
#include "PlatformFiles.h"
#include "WinPath.h"

using namespace orbelin;

namespace {

// Joins with exactly one slash: Append("a", "b") is "a/b" and Append("/", "tmp") is "/tmp", where
// the root that OnDisk starts from already ends in one. An empty folder gives the name alone, so a
// relative path stays relative.
std::string Append(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// lstat does not follow a symbolic link, so a link counts as there even when its target is gone,
// and OnDisk keeps the link's own spelling instead of searching for another case.
bool IsThere(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder that differs from name only in ASCII letter case (the first in byte
// order when several do), or name itself when there is none.
std::string EntryIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder means the current one. A folder that cannot be opened gives the name
    // unchanged, so the later system call fails on it with its own error.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return name;
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        // Keeping the smallest name in byte order makes the choice independent of the order
        // readdir lists entries. For example, "Icon.ico" and "ICON.ICO" both match "icon.ico", and
        // "ICON.ICO" wins because 'C' sorts before 'c'.
        if (SameIgnoringAsciiCase(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    closedir(dir);
    // A directory entry's name is never empty, so an empty found can only mean that no entry
    // matched.
    return found.empty() ? name : found;
}

void Check(bool succeeded, const std::string& path, const std::string& what)
{
    // Callers pass the outcome of one system call directly, so the code fetched here belongs to
    // that call.
    if (!succeeded)
        throw IoError(LastFileErrorCode(), path, what);
}

bool WriteBytes(int out, const char* bytes, std::size_t size)
{
    // write may accept fewer bytes than asked, so the loop resumes from done. An interrupted call
    // (EINTR) returns -1; max turns that into 0 so done never goes back, and the call is tried
    // again.
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = write(out, bytes + done, size - done);
        if (written < 0 && errno != EINTR)
            return false;
        done += static_cast<std::size_t>(std::max<ssize_t>(written, 0));
    }
    return true;
}

// Copies 64 KiB at a time until read reports end of file (0). Interrupted reads are retried, and
// the first other read or write failure gives false, leaving the caller to fetch the code.
bool CopyBytes(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(in, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteBytes(out, buffer, static_cast<std::size_t>(count)))
            return false;
    }
}

// A new file (O_EXCL) with the bytes; false when something has the name already.
bool CreateWith(const std::string& path, const std::string& bytes)
{
    const std::string target = OnDisk(path);
    // O_EXCL makes the existence check and the creation one step, so of two writers of the same
    // name only one can succeed.
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        if (errno == EEXIST)
            return false;
        throw IoError(LastFileErrorCode(), path, "cannot create");
    }
    // fsync runs before success is reported, so the bytes are on disk. The error code is taken
    // before close, which could change it.
    bool written = WriteBytes(out, bytes.data(), bytes.size()) && fsync(out) == 0;
    int code = written ? 0 : LastFileErrorCode();
    // A failing close also fails the write, but only when nothing failed before, so the first
    // error is the one reported.
    if (close(out) != 0 && written) {
        written = false;
        code = LastFileErrorCode();
    }
    if (!written) {
        unlink(target.c_str()); // never a half-written file
        throw IoError(code, path, "cannot write");
    }
    return true;
}

// The bytes of in into a new file of that name; false when something has the name.
bool CopyNew(int in, mode_t mode, const std::string& name)
{
    // mode carries the source's permission bits, so the copy keeps them, as narrowed by the
    // process umask.
    const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        if (errno == EEXIST)
            return false;
        throw IoError(LastFileErrorCode(), name, "cannot create");
    }
    bool copied = CopyBytes(in, out);
    int code = copied ? 0 : LastFileErrorCode();
    if (close(out) != 0 && copied) {
        copied = false;
        code = LastFileErrorCode();
    }
    if (!copied) {
        unlink(name.c_str()); // never a half-written file
        throw IoError(code, name, "cannot copy");
    }
    return true;
}

} // namespace

// Turns a Windows path into the POSIX one, name by name. For example, "docs\Readme.TXT" becomes
// "docs/Readme.TXT"; "docs" exists and is kept, "Readme.TXT" does not, so a directory entry
// "readme.txt" is taken and the result is "docs/readme.txt".
std::string OnDisk(const std::string& path)
{
    std::string unixPath = path;
    std::replace(unixPath.begin(), unixPath.end(), '\\', '/');
    // A leading slash survives as the root. Empty names from doubled or trailing slashes are
    // skipped, so "a//b/" gives "a/b".
    std::string resolved = unixPath.starts_with('/') ? "/" : "";
    for (std::size_t start = 0; start < unixPath.size();) {
        const std::size_t end = std::min(unixPath.find('/', start), unixPath.size());
        const std::string name = unixPath.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        const std::string spelt = Append(resolved, name);
        // "." and ".." are never searched for. Once a name is missing, the folders below it cannot
        // be opened, so later names stay as spelt.
        const bool keep = name == "." || name == ".." || IsThere(spelt);
        resolved = keep ? spelt : Append(resolved, EntryIgnoringCase(resolved, name));
    }
    return resolved;
}

std::string PlatformFiles::Join(const std::string& folder, const std::string& name) const
{
    // The joined name is resolved again, so a name that differs only in case finds its entry.
    return OnDisk(Append(folder, name));
}

bool PlatformFiles::Exists(const std::string& path)
{
    struct stat info;
    // stat follows links. Only a regular file counts, so a folder gives false here and true from
    // IsFolder.
    return stat(OnDisk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void PlatformFiles::CreateFolder(const std::string& path)
{
    Check(mkdir(OnDisk(path).c_str(), 0777) == 0, path, "cannot create the folder");
}

void PlatformFiles::RemoveFolder(const std::string& path)
{
    Check(rmdir(OnDisk(path).c_str()) == 0, path, "cannot remove the folder");
}

void PlatformFiles::Delete(const std::string& path) { Check(unlink(OnDisk(path).c_str()) == 0, path, "cannot delete"); }

void PlatformFiles::Copy(const std::string& from, const std::string& to, bool failIfExists)
{
    const auto fail = [&](int code) { throw IoError(code, to, "cannot copy " + from + " here"); };
    const int in = open(OnDisk(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(LastFileErrorCode());
    const std::string target = OnDisk(to);
    struct stat info, there;
    // lstat, so a dangling link at the target counts as something in the way.
    const bool targetThere = lstat(target.c_str(), &there) == 0;
    int code = 0;
    if (fstat(in, &info) != 0)
        code = LastFileErrorCode();
    else if (!S_ISREG(info.st_mode))
        code = S_ISDIR(info.st_mode) ? ErrorIsAFolder : ErrorAccessDenied;
    else if (targetThere && stat(target.c_str(), &there) == 0 && there.st_dev == info.st_dev &&
             there.st_ino == info.st_ino)
        code = 0; // the file itself: in place already
    else if (failIfExists && targetThere)
        code = ErrorFileExists;
    else
        try {
            // The new file replaces target by a plain rename: the check above kept a file in
            // the way from a copy that fails if one exists.
            ReplaceWithNew(*this, target, false, [&](const std::string& name) {
                // A folder of the candidate name is refused here; any other existing entry is
                // refused by CopyNew's O_EXCL.
                return !IsFolder(name) && CopyNew(in, info.st_mode & 0777, name);
            });
        } catch (const IoError& e) {
            // Errors are caught so that in is always closed before a single error naming both
            // paths is thrown.
            code = e.code();
        }
    close(in);
    if (code != 0)
        fail(code);
}

bool PlatformFiles::IsFolder(const std::string& path)
{
    struct stat info;
    return stat(OnDisk(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PlatformFiles::Read(const std::string& path)
{
    const int in = open(OnDisk(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw IoError(LastFileErrorCode(), path, "cannot open for reading");
    struct stat info;
    if (fstat(in, &info) == 0 && S_ISDIR(info.st_mode)) { // POSIX opens a folder for reading
        close(in);
        throw IoError(ErrorIsAFolder, path, "cannot open for reading");
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(in, buffer, sizeof buffer);
        // An interrupted read is retried. 0 means end of file and a negative count means failure;
        // the code is taken before close can change it.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int code = count < 0 ? LastFileErrorCode() : 0;
            close(in);
            if (code)
                throw IoError(code, path, "cannot read");
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

bool PlatformFiles::WriteNew(const std::string& path, const std::string& bytes) { return CreateWith(path, bytes); }

void PlatformFiles::Overwrite(const std::string& path, long offset, const std::string& bytes)
{
    const int file = open(OnDisk(path).c_str(), O_WRONLY | O_CLOEXEC); // never creates, never truncates
    if (file < 0)
        throw IoError(LastFileErrorCode(), path, "cannot open for writing");
    struct stat info;
    const bool sized = fstat(file, &info) == 0;
    int code = sized ? 0 : LastFileErrorCode();
    // The file must already reach offset plus the byte count, so the write never lengthens it. A
    // 100-byte file refuses 8 bytes at offset 96, since 104 > 100.
    if (sized && info.st_size < offset + static_cast<off_t>(bytes.size())) {
        close(file);
        throw IoError(ErrorHandleEof, path,
                      "too short to hold " + std::to_string(bytes.size()) + " bytes at offset " +
                          std::to_string(offset));
    }
    // When fstat failed, its code is already set and nothing is written.
    if (sized && (lseek(file, offset, SEEK_SET) < 0 || !WriteBytes(file, bytes.data(), bytes.size())))
        code = LastFileErrorCode();
    // A close error counts only when nothing failed before.
    if (close(file) != 0 && code == 0)
        code = LastFileErrorCode();
    if (code)
        throw IoError(code, path, "cannot write");
}

void PlatformFiles::Replace(const std::string& from, const std::string& to)
{
    // A device or a pipe is written to, never replaced by a file (/dev/null would be lost).
    const std::string target = OnDisk(to);
    struct stat there;
    // lstat: a symbolic link at the target is replaced itself, not the file it points to.
    if (lstat(target.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
        throw IoError(S_ISDIR(there.st_mode) ? ErrorIsAFolder : ErrorAccessDenied, to, "cannot replace");
    Check(rename(OnDisk(from).c_str(), target.c_str()) == 0, to, "cannot replace");
}

void PlatformFiles::Rename(const std::string& from, const std::string& to)
{
    const std::string target = OnDisk(to);
    // POSIX rename silently replaces an existing target, so the target is checked first; a
    // dangling link counts too.
    if (IsThere(target))
        throw IoError(ErrorAlreadyExists, to, "cannot rename " + from + " to this name");
    Check(rename(OnDisk(from).c_str(), target.c_str()) == 0, to, "cannot rename " + from + " to this name");
}

// PATH_MAX includes the terminating zero.
std::size_t PlatformFiles::LongestPath() const { return PATH_MAX - 1; }

bool PlatformFiles::SameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    // Identity is device plus inode, so two spellings, different letter case or a link to the same
    // file compare equal. A path that cannot be found gives false.
    return stat(OnDisk(a).c_str(), &first) == 0 && stat(OnDisk(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
