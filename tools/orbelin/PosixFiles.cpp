// Natively the export meets Windows paths: backslashes separate names, and names ignore
// letter case (the export copies an icon by its upper-cased path).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#include "IoError.h"
#include "PlatformFiles.h"
#include "WriteReplacing.h"

using namespace orbelin;

namespace {

std::string Append(const std::string& folder, const std::string& name)
{
    // An empty folder yields the name alone, so a relative path stays relative. A trailing slash
    // is not doubled: "/" and "a" give "/a".
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsThere(const std::string& path)
{
    struct stat info;
    // lstat is used, so a symbolic link whose target is missing still counts as present, and its
    // name is kept as spelt.
    return lstat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // Only ASCII a-z are folded. All other bytes must match exactly, and names of different
    // lengths never match.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return upper(x) == upper(y); });
}

// The entry of folder that differs from name only in ASCII letter case (the first in byte
// order when several do), or name itself when there is none.
std::string EntryIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder means the current one. If the folder cannot be opened, the name comes back
    // unchanged, and the later call fails on it.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return name;
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        // Keeping the smallest in byte order makes the choice independent of readdir's order;
        // "ICON.ICO" wins over "icon.ico".
        if (SameIgnoringCase(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    closedir(dir);
    return found.empty() ? name : found;
}

// The path with backslashes read as slashes, and each name that does not exist as spelt
// replaced by the entry that differs from it only in letter case.
std::string OnDisk(const std::string& path)
{
    std::string unixPath = path;
    std::replace(unixPath.begin(), unixPath.end(), '\\', '/');
    // A leading slash keeps the result absolute; otherwise the names resolve against the current
    // folder.
    std::string resolved = unixPath.starts_with('/') ? "/" : "";
    for (std::size_t start = 0; start < unixPath.size();) {
        const std::size_t end = std::min(unixPath.find('/', start), unixPath.size());
        const std::string name = unixPath.substr(start, end - start);
        start = end + 1;
        // Empty names from doubled or trailing slashes are skipped, so "a//b/" resolves like
        // "a/b".
        if (name.empty())
            continue;
        const std::string spelt = Append(resolved, name);
        // "." and ".." are kept as spelt, and a name found as spelt costs no folder scan. For
        // example, "DATA\\Icon.ico", with only a folder "data" holding "icon.ico", resolves to
        // "data/icon.ico".
        const bool keep = name == "." || name == ".." || IsThere(spelt);
        resolved = keep ? spelt : Append(resolved, EntryIgnoringCase(resolved, name));
    }
    return resolved;
}

// Returns 0 on success, and otherwise the code of the last failed file call.
int Code(bool succeeded) { return succeeded ? 0 : LastFileErrorCode(); }

bool CopyBytes(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(in, buffer, sizeof buffer);
        // A read of 0 bytes means end of file. An interrupted read is retried.
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop continues until the whole block is
        // out. An interrupted write adds nothing and is tried again.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = write(out, buffer + done, static_cast<std::size_t>(count - done));
            if (written < 0 && errno != EINTR)
                return false;
            done += std::max<ssize_t>(written, 0);
        }
    }
}

// The bytes of in into a new file beside target, which then takes target's place.
int CopyBeside(ExportFiles& files, int in, mode_t mode, const std::string& target)
{
    std::string newFile;
    try {
        newFile = FreeNameBeside(files, target);
    } catch (const IoError& e) {
        return e.code();
    }
    // O_EXCL makes creation fail rather than open a file that appeared at the free name in the
    // meantime. The mode is the source's permission bits.
    const int out = open(newFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0)
        return LastFileErrorCode();
    bool copied = CopyBytes(in, out);
    int code = Code(copied);
    // A close error counts only when copying succeeded, so the code returned is the first
    // failure's.
    if (close(out) != 0 && copied) {
        copied = false;
        code = LastFileErrorCode();
    }
    // rename puts the new file over target in one step, so target holds either its old bytes or
    // the complete copy.
    if (copied && rename(newFile.c_str(), target.c_str()) != 0) {
        copied = false;
        code = LastFileErrorCode();
    }
    // On any failure, the partly written new file is removed and target keeps what it had.
    if (!copied)
        unlink(newFile.c_str());
    return code;
}

} // namespace

std::string PlatformFiles::Join(const std::string& folder, const std::string& name) const
{
    return OnDisk(Append(folder, name));
}

bool PlatformFiles::Exists(const std::string& path)
{
    struct stat info;
    // Links are followed, and the answer is true only for a regular file; a folder gives false.
    return stat(OnDisk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void PlatformFiles::MakeCurrent(const std::string& folder)
{
    if (chdir(OnDisk(folder).c_str()) != 0)
        throw IoError(LastFileErrorCode(), folder, "cannot make the folder current");
}

int PlatformFiles::CreateFolder(const std::string& path) { return Code(mkdir(OnDisk(path).c_str(), 0777) == 0); }

int PlatformFiles::RemoveFolder(const std::string& path) { return Code(rmdir(OnDisk(path).c_str()) == 0); }

int PlatformFiles::Delete(const std::string& path) { return Code(unlink(OnDisk(path).c_str()) == 0); }

int PlatformFiles::Copy(const std::string& from, const std::string& to, bool failIfExists)
{
    const int in = open(OnDisk(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return LastFileErrorCode();
    const std::string target = OnDisk(to);
    struct stat info, there;
    // lstat lets a link to a missing target count as existing for failIfExists. The later stat
    // checks whether from and to are the same file.
    const bool targetThere = lstat(target.c_str(), &there) == 0;
    int code = 0;
    if (fstat(in, &info) != 0)
        code = LastFileErrorCode();
    else if (!S_ISREG(info.st_mode))
        code = S_ISDIR(info.st_mode) ? ErrorIsAFolder : ErrorAccessDenied;
    else if (targetThere && stat(target.c_str(), &there) == 0 && there.st_dev == info.st_dev && there.st_ino == info.st_ino)
        code = 0; // the file itself: in place already
    else if (failIfExists && targetThere)
        code = ErrorFileExists;
    else
        code = CopyBeside(*this, in, info.st_mode & 0777, target);
    // in is closed on every path once it is open. Copying a file onto itself returns 0 and writes
    // nothing.
    close(in);
    return code;
}

int PlatformFiles::Rename(const std::string& from, const std::string& to)
{
    const std::string target = OnDisk(to);
    // Unlike Replace, Rename refuses any existing target, even a link to a missing file, instead
    // of letting rename overwrite it.
    if (IsThere(target))
        return ErrorAlreadyExists;
    return Code(rename(OnDisk(from).c_str(), target.c_str()) == 0);
}

int PlatformFiles::Replace(const std::string& from, const std::string& to)
{
    return Code(rename(OnDisk(from).c_str(), OnDisk(to).c_str()) == 0);
}

// PATH_MAX counts the terminating null, so the longest usable path is one byte shorter.
std::size_t PlatformFiles::LongestPath() const { return PATH_MAX - 1; }

bool PlatformFiles::IsFolder(const std::string& path)
{
    struct stat info;
    return stat(OnDisk(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PlatformFiles::SameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(OnDisk(a).c_str(), &first) == 0 && stat(OnDisk(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Reads the /proc/self/exe link; read_symlink throws filesystem_error if it cannot be read.
std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string FullPath(const std::string& path)
{
    // Only a leading slash counts as a root. Any other path is appended to the current folder as
    // it is, with "." and ".." left in.
    return path.starts_with('/') ? path : Append(std::filesystem::current_path().string(), path);
}
