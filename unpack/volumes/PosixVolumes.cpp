// An archive's volumes and names natively, for the check before export: each volume found by
// its path as Windows finds it (OnDisk: letter case ignored, as on a CD), stored names decoded
// with iconv from the OEM code page of a US system (CP437, as the programs under Wine read
// them) or UTF-8, decoded ones shown in UTF-8.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "IoError.h"
#include "PlatformFiles.h"
#include "VolumeFiles.h"
#include "VolumeNames.h"
#include "WinPath.h"

using namespace orbelin;

namespace {

// A volume read through a POSIX file descriptor. Its path is first passed through OnDisk, and its
// size is taken once when it opens, so growth after that is not seen.
class VolumeFile final : public ByteSource {
public:
    // Both a missing file and a path that runs through a non-folder (ENOENT, ENOTDIR) count as a
    // missing volume, reported by its file name alone. Any other open failure becomes an IoError
    // with the full path. O_CLOEXEC keeps the descriptor from passing to programs started by exec.
    explicit VolumeFile(const std::string& path) : path_(path), file_(open(OnDisk(path).c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (file_ < 0 && (errno == ENOENT || errno == ENOTDIR))
            throw ArchiveError(ArchiveError::Kind::MissingVolume, FileNameOf(path));
        if (file_ < 0)
            throw IoError(LastFileErrorCode(), path_, "open");
        struct stat info;
        // Opening a folder read-only succeeds on POSIX, so it is refused here with ErrorIsAFolder.
        // The descriptor is closed before throwing because a constructor that throws never reaches
        // the destructor.
        const int code = fstat(file_, &info) != 0 ? LastFileErrorCode() : S_ISDIR(info.st_mode) ? ErrorIsAFolder : 0;
        if (code) {
            close(file_);
            throw IoError(code, path_, "open");
        }
        size_ = static_cast<std::uint64_t>(info.st_size);
    }
    ~VolumeFile() override { close(file_); }
    VolumeFile(const VolumeFile&) = delete;
    VolumeFile& operator=(const VolumeFile&) = delete;

    // Loops because read may return fewer bytes than asked, and retries after EINTR. It returns
    // less than size only at end of file: asking 4096 bytes with 1000 left reads 1000, then the
    // next read returns 0 and the loop stops.
    std::size_t Read(void* buffer, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t count = read(file_, static_cast<char*>(buffer) + done, size - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw IoError(LastFileErrorCode(), path_, "read");
            if (count == 0)
                break;
            done += static_cast<std::size_t>(count);
        }
        return done;
    }
    std::uint64_t Size() const override { return size_; }
    void Seek(std::uint64_t position) override
    {
        // A failed seek is reported as a read failure, as the Windows side does.
        if (lseek(file_, static_cast<off_t>(position), SEEK_SET) < 0)
            throw IoError(LastFileErrorCode(), path_, "read");
    }

private:
    std::string path_;
    int file_;
    std::uint64_t size_ = 0;
};

} // namespace

// VolumesNamed finds each volume's path; each path is opened as a VolumeFile.
VolumeOpener VolumeFiles(const std::string& archive, ArchiveFormat format)
{
    return VolumesNamed(archive, format, [](const std::string& path) -> std::unique_ptr<ByteSource> {
        return std::make_unique<VolumeFile>(path);
    });
}

// Returns none when iconv stops on an invalid or incomplete sequence, leaving input unread. The
// buffer holds one wide character per input byte and is cut to what was written: UTF-8 "é" is 2
// bytes, so 2 characters are reserved, 1 is written, outLeft is one wchar_t and the name keeps 1
// character.
std::optional<std::wstring> DecodeStoredName(const std::string& bytes, NameCoding coding)
{
    const iconv_t converter = iconv_open("WCHAR_T", coding == NameCoding::Utf8 ? "UTF-8" : "CP437");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw Error("no converter for stored names (iconv)");
    // A byte of either coding is at most one character.
    std::wstring name(bytes.size(), L'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(name.data());
    std::size_t outLeft = name.size() * sizeof(wchar_t);
    const bool decoded = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    if (!decoded)
        return std::nullopt;
    name.resize(name.size() - outLeft / sizeof(wchar_t));
    return name;
}

// Encodes UTF-8 by hand. Surrogate code units and values above 0x10FFFF become '?'. For example,
// U+00E9 becomes 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
std::string ShownName(const std::wstring& name)
{
    std::string shown;
    for (const wchar_t c : name) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x80) {
            shown += static_cast<char>(code);
        } else if (code < 0x800) {
            shown += static_cast<char>(0xC0 | code >> 6);
            shown += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000 && (code < 0xD800 || code > 0xDFFF)) {
            shown += static_cast<char>(0xE0 | code >> 12);
            shown += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            shown += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code >= 0x10000 && code < 0x110000) {
            shown += static_cast<char>(0xF0 | code >> 18);
            shown += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            shown += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            shown += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            shown += '?';
        }
    }
    return shown;
}
