// Natively a CD root's names are bytes, read as UTF-8 (what Debian's systems write).
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <optional>

#include "FileSystem.h"
#include "IoError.h"
#include "IsoPlatform.h"

namespace orbelin {

namespace {

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name, as for the CD root's own relative path "". Otherwise
    // exactly one '/' goes between folder and name.
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The name as UTF-16 code units, or nothing when it is not UTF-8.
std::optional<std::u16string> Utf16(const std::string& name)
{
    // Decodes UTF-8 by hand and refuses bad lead or continuation bytes, truncated sequences,
    // overlong forms, surrogates and codes above U+10FFFF.
    std::u16string units;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // The lead byte gives the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; anything else is invalid.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= name.size())
            return std::nullopt;
        // The mask keeps the lead's payload bits. For é, bytes C3 A9: extra is 1, code starts as
        // 0x03, then 0x03 << 6 | 0x29 gives 0xE9.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = code << 6 | (next & 0x3F);
        }
        // Each length has a least code it may encode, so C0 80 for U+0000 is refused as overlong.
        static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        // Codes past U+FFFF become a surrogate pair. For U+1F600 the subtraction leaves 0xF600,
        // giving 0xD83D then 0xDE00.
        if (code >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
        i += 1 + extra;
    }
    return units;
}

void ListFolder(const std::string& cdRoot, const std::string& relative, std::vector<CdRootItem>& items)
{
    const std::string folder = Join(cdRoot, relative);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        throw IoError(LastFileErrorCode(), folder, "the folder cannot be read for the image");
    // Names are gathered and the folder closed before recursing, so only one directory stream is
    // open at a time, however deep the tree.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        CdRootItem item;
        item.relative = relative.empty() ? name : relative + "/" + name;
        item.shown = Join(cdRoot, item.relative);
        const std::optional<std::u16string> units = Utf16(name);
        if (!units)
            throw Error(item.shown + " cannot go on the image: its name is not UTF-8 text");
        if (const std::optional<std::string> problem = JolietNameProblem(*units))
            throw Error(item.shown + " cannot go on the image: " + *problem);
        if (const std::optional<std::string> problem = JolietPathProblem(item.relative.size()))
            throw Error(item.shown + " cannot go on the image: " + *problem);
        struct stat info;
        // stat follows links, so a link to a file goes on as the file it names; lstat only tells
        // whether the entry is itself a link.
        if (stat(item.shown.c_str(), &info) != 0)
            throw IoError(LastFileErrorCode(), item.shown, "cannot be read for the image");
        struct stat own;
        const bool isLink = lstat(item.shown.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        if (S_ISDIR(info.st_mode) && isLink)
            throw Error(item.shown + " cannot go on the image: it is a link to a folder (copy the folder there)");
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            throw Error(item.shown + " cannot go on the image: it is neither a file nor a folder");
        item.folder = S_ISDIR(info.st_mode);
        item.size = item.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
        items.push_back(item);
        if (item.folder)
            ListFolder(cdRoot, item.relative, items);
    }
}

int FileCode(bool succeeded) { return succeeded ? 0 : LastFileErrorCode(); }

std::string Canonical(const std::string& path)
{
    // realpath resolves links and dots but needs an existing path; otherwise the path is used as
    // given.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string text = resolved;
    std::free(resolved);
    return text;
}

} // namespace

std::vector<CdRootItem> ListCdRoot(const std::string& cdRoot)
{
    std::vector<CdRootItem> items;
    ListFolder(cdRoot, "", items);
    // Byte order puts a folder before what it holds.
    std::sort(items.begin(), items.end(),
              [](const CdRootItem& a, const CdRootItem& b) { return a.relative < b.relative; });
    return items;
}

void SetEntryPath(archive_entry* entry, const CdRootItem& item)
{
    archive_entry_copy_pathname(entry, item.relative.c_str());
}

NameCharacterSet::NameCharacterSet()
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // The current LC_CTYPE is saved ("C" when none is reported) so the destructor can put it back.
    previous_ = current ? current : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        throw Error("the C.UTF-8 locale is missing: the image's names cannot be converted");
}

NameCharacterSet::~NameCharacterSet() { std::setlocale(LC_CTYPE, previous_.c_str()); }

SourceFile::SourceFile(const std::string& cdRoot, const CdRootItem& item)
    : shown_(item.shown), handle_(open(Join(cdRoot, item.relative).c_str(), O_RDONLY | O_CLOEXEC))
{
    if (handle_ < 0)
        throw IoError(LastFileErrorCode(), shown_, "cannot be read for the image");
}

SourceFile::~SourceFile() { close(static_cast<int>(handle_)); }

std::size_t SourceFile::Read(void* bytes, std::size_t count)
{
    for (;;) {
        // A read interrupted by a signal (EINTR) is retried. A short count is returned as it is,
        // and 0 means end of file.
        const ssize_t got = read(static_cast<int>(handle_), bytes, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw IoError(LastFileErrorCode(), shown_, "cannot be read for the image");
    }
}

ImageFile::ImageFile(const std::string& image) : image_(image), handle_(-1)
{
    temporary_ = CreateBeside(image, [this](const std::string& name) {
        // O_EXCL makes creation fail on an existing name. Returning false on EEXIST lets
        // CreateBeside try its next name; any other error throws.
        handle_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (handle_ >= 0)
            return true;
        if (errno == EEXIST)
            return false;
        throw IoError(LastFileErrorCode(), name, "the image cannot be written");
    });
}

ImageFile::~ImageFile()
{
    if (handle_ >= 0)
        close(static_cast<int>(handle_));
    // Without a successful Commit the temporary file is removed, so a failed export leaves nothing
    // behind.
    if (!committed_)
        unlink(temporary_.c_str());
}

bool ImageFile::Append(const void* bytes, std::size_t count)
{
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(static_cast<int>(handle_), next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // write returning 0 with bytes still to go is counted as a full disk, so Fail can name
            // the image's folder.
            if (written == 0)
                errno = ENOSPC;
            errorCode_ = LastFileErrorCode();
            return false;
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

void ImageFile::Read(std::uint64_t offset, unsigned char* bytes, std::size_t count)
{
    const ssize_t got = pread(static_cast<int>(handle_), bytes, count, static_cast<off_t>(offset));
    // Getting back fewer bytes than asked is an error, reported as end of file when errno does not
    // apply.
    if (got != static_cast<ssize_t>(count))
        throw IoError(got < 0 ? LastFileErrorCode() : ErrorHandleEof, temporary_, "the image cannot be read back");
}

void ImageFile::Write(std::uint64_t offset, const unsigned char* bytes, std::size_t count)
{
    if (pwrite(static_cast<int>(handle_), bytes, count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count))
        throw IoError(LastFileErrorCode(), temporary_, "the image cannot be written");
}

void ImageFile::Commit()
{
    // The first failure wins: fsync, then close, then rename only when both succeeded, so an image
    // that may not be on disk never gets its name.
    int code = FileCode(fsync(static_cast<int>(handle_)) == 0);
    const int closed = FileCode(close(static_cast<int>(handle_)) == 0);
    // Cleared before any throw so the destructor does not close the handle again.
    handle_ = -1;
    if (code == 0)
        code = closed;
    if (code == 0)
        code = FileCode(rename(temporary_.c_str(), image_.c_str()) == 0);
    if (code != 0)
        throw IoError(code, image_, "the image cannot be written");
    committed_ = true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FolderExists(const std::string& folder)
{
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LiesInFolder(const std::string& path, const std::string& folder)
{
    // Only the image's folder is canonicalised, since the image need not exist yet. Example:
    // /d/cd/out.iso in /d/cd gives full /d/cd/out.iso and root /d/cd, and full[5] is '/', so true.
    // /d/cdx/out.iso fails there on 'x'.
    const std::string full = Join(Canonical(FolderOf(path)), path.substr(path.rfind('/') + 1));
    const std::string root = Canonical(folder);
    return full.size() > root.size() && full.compare(0, root.size(), root) == 0 &&
           (root.back() == '/' || full[root.size()] == '/');
}

std::string StagingFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // TMPDIR, or /tmp when it is unset, is the folder Fail names when the working copy runs out of
    // space.
    return folder ? folder : "/tmp";
}

const char* StagingVariable() { return "TMPDIR"; }

} // namespace orbelin
