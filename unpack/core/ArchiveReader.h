#pragma once
// The one shape in which the unpacking program reads every archive format, whoever decodes
// it (libarchive, or a decoder of ours): entries one after another, each entry's data in
// blocks, every failure thrown as an ArchiveError. Portable: the files behind it come in
// as ByteSources from the platform's side.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Error.h"

namespace orbelin {

// The bytes of one volume file, read from its start to its end.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buffer; fewer only at the end, 0 once at the end. A read
    // failure throws (an IoError naming the file).
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
    virtual std::uint64_t Size() const = 0;
    // The next Read starts at position (at most Size()); formats that keep their list of
    // entries at the end (ZIP, 7z) go there and back. A failure throws as Read does.
    virtual void Seek(std::uint64_t position) = 0;
};

// Opens volume `index` of a set (0: the archive the command line names, 1 the next, ...).
// When that volume is not there it throws an ArchiveError of kind MissingVolume naming it;
// a format that finds its set's end in its own headers never asks past it.
using VolumeOpener = std::function<std::unique_ptr<ByteSource>(unsigned index)>;

// How a name is stored in an archive that keeps it as bytes.
enum class NameCoding {
    Oem,  // the OEM code page (CP437 on a US system), as DOS and Windows archivers store it
    Utf8, // UTF-8, as archivers on Unix store it
};
// The platform's conversion of a stored name; none when the bytes are not valid in that
// coding (the entry is then refused, and the rest goes on).
using NameDecoder = std::function<std::optional<std::wstring>(const std::string& bytes, NameCoding coding)>;

struct ArchiveEntry {
    enum class Kind { File, Folder, Link, Other };

    std::wstring name;       // separators "/" or "\"; empty when the name could not be decoded
    std::string nameForShow; // the name as a box may show it, also when it could not be decoded
    Kind kind = Kind::File;
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> windowsTime; // last write, 100-ns steps since 1601 (UTC)
    bool encrypted = false;
};

class ArchiveError : public Error {
public:
    enum class Kind {
        NotAnArchive,  // no format that this program reads
        Damaged,       // a checksum, a size or a structure that is wrong
        EndsEarly,     // the archive, or a volume, ends before its data do
        Unsupported,   // a compression method no decoder here takes; detail names it
        Encrypted,     // the archive's own list of entries is encrypted
        MissingVolume, // detail is the missing volume's file name
    };
    ArchiveError(Kind kind, std::string detail) : Error(detail), kind_(kind), detail_(std::move(detail)) {}
    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

private:
    Kind kind_;
    std::string detail_;
};

class ArchiveReader {
public:
    virtual ~ArchiveReader() = default;
    // The next entry, after skipping whatever is left of the current one's data; false at
    // the archive's end.
    virtual bool NextEntry(ArchiveEntry& entry) = 0;
    // The current entry's next block of data (valid until the next call); false once its
    // data have ended and passed their checks (CRC, size).
    virtual bool NextBlock(const void*& data, std::size_t& size) = 0;
    // Bytes of the archive's volumes consumed so far, for the progress bar.
    virtual std::uint64_t BytesRead() const = 0;
};

} // namespace orbelin
