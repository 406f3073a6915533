/*
 * Writes ACE archives as a list of volume byte strings. ArchiveWriter::Write starts the first
 * volume with a main header, after any self-extractor program. For each entry it compresses the
 * data through EncodeEntry with one History shared by all entries, scrambles it when the entry is
 * flagged encrypted, and places it after a file-header block. When volumeSize would be exceeded,
 * the data is split over volumes. Each block is a header prefixed by part of its CRC and its size.
 * A recovery record, when asked for, closes the last volume.
 */
#include "AceTestEncoder.h"

#include <algorithm>
#include <stdexcept>

#include "AceTestStream.h"

namespace acetest {

namespace {

// Main-header and file-header flags are separate sets, so 0x1000 and 0x2000 mean advert and
// recovery in a main header but continued-from and continued-to in a file header.
constexpr std::uint16_t HasData = 0x0001, HasComment = 0x0002, Sizes64 = 0x0004;
constexpr std::uint16_t Ace20 = 0x0100, SelfExtracting = 0x0200, MultiVolume = 0x0800, HasAdvert = 0x1000,
                        HasRecovery = 0x2000, SolidArchive = 0x8000;
constexpr std::uint16_t HasSecurity = 0x0400, FromPrevious = 0x1000, ToNext = 0x2000, Encrypted = 0x4000,
                        SolidEntry = 0x8000;

// Writes the low `bytes` bytes of value, least significant first.
void Put(Bytes& out, std::uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(std::uint8_t(value >> (8 * k)));
}

void Put(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// A block: the low half of the CRC of its header, the header's size, the header.
Bytes Block(const Bytes& header)
{
    // The size field is 16 bits.
    if (header.size() > 0xFFFF)
        throw std::invalid_argument("header too long");
    // Only the low 16 bits of the 32-bit CRC are kept, e.g. 0x12345678 gives the bytes 78 56.
    const std::uint32_t crc = AceCrc(header);
    Bytes block(4 + header.size());
    block[0] = std::uint8_t(crc);
    block[1] = std::uint8_t(crc >> 8);
    block[2] = std::uint8_t(header.size());
    block[3] = std::uint8_t(header.size() >> 8);
    std::copy(header.begin(), header.end(), block.begin() + 4);
    return block;
}

// Stands in for the encryption: 8-byte blocks of bytes no reader can decode.
Bytes Scrambled(Bytes data)
{
    // Pads to whole 8-byte blocks with zeros first, so 13 packed bytes become 16, and the header's
    // packed size is the padded one.
    data.resize((data.size() + 7) / 8 * 8, 0);
    // Each byte is XORed with the top byte of a linear congruential state that restarts for every
    // entry, so the output repeats from run to run.
    std::uint32_t state = 0x2545F491;
    for (std::uint8_t& b : data) {
        state = state * 1103515245 + 12345;
        b ^= std::uint8_t(state >> 24);
    }
    return data;
}

class ArchiveWriter {
public:
    explicit ArchiveWriter(const Archive& archive) : archive_(archive) {}
    std::vector<Bytes> Write();

private:
    Bytes MainHeader(unsigned volume) const;
    Bytes FileHeader(const Entry& entry, std::uint64_t partSize, std::uint16_t partFlags, std::uint32_t crc) const;
    // Each volume begins with its own main header carrying its index. opening_ marks where that
    // header ends, so Write can tell a volume holding no entry yet from one that does.
    void NewVolume()
    {
        volumes_.push_back(Block(MainHeader(unsigned(volumes_.size()))));
        opening_ = volumes_.back().size();
    }

    const Archive& archive_;
    std::vector<Bytes> volumes_;
    std::size_t opening_ = 0; // the last volume's bytes before its first entry
};

Bytes ArchiveWriter::MainHeader(unsigned volume) const
{
    // The version bytes are 20 when any entry is blocked, else 10.
    bool ace20 = false;
    for (const Entry& entry : archive_.entries)
        ace20 = ace20 || entry.method == Method::Blocked;
    std::uint16_t flags = ace20 ? Ace20 : 0;
    if (!archive_.program.empty())
        flags |= SelfExtracting;
    if (archive_.volumeSize)
        flags |= MultiVolume;
    if (!archive_.advert.empty())
        flags |= HasAdvert;
    if (!archive_.comment.empty())
        flags |= HasComment;
    if (archive_.recovery)
        flags |= HasRecovery;
    if (archive_.solid)
        flags |= SolidArchive;
    Bytes header;
    // The fixed part is type 0, flags, signature, two version bytes, host, volume index, time and
    // eight zero bytes. Advert and comment follow only when flagged.
    Put(header, 0, 1);
    Put(header, flags, 2);
    Put(header, "**ACE**");
    Put(header, ace20 ? 20 : 10, 1);
    Put(header, ace20 ? 20 : 10, 1);
    Put(header, archive_.host, 1);
    Put(header, volume, 1);
    Put(header, archive_.dosTime, 4);
    Put(header, 0, 8);
    if (!archive_.advert.empty()) {
        Put(header, archive_.advert.size(), 1);
        Put(header, archive_.advert);
    }
    if (!archive_.comment.empty()) {
        const Bytes comment = CompressComment(archive_.comment);
        Put(header, comment.size(), 2);
        header.insert(header.end(), comment.begin(), comment.end());
    }
    return header;
}

Bytes ArchiveWriter::FileHeader(const Entry& entry, std::uint64_t partSize, std::uint16_t partFlags,
                                std::uint32_t crc) const
{
    // With sizes64 the header is type 3 with 8-byte sizes, else type 1 with 4-byte ones.
    const bool wide = archive_.sizes64;
    std::uint16_t flags = HasData | partFlags;
    if (wide)
        flags |= Sizes64;
    if (!entry.comment.empty())
        flags |= HasComment;
    if (!entry.security.empty())
        flags |= HasSecurity;
    if (entry.encrypted)
        flags |= Encrypted;
    if (archive_.solid)
        flags |= SolidEntry;
    // Folders and stored entries send method 0 and quality 0. Otherwise the method is 1 for Lz77
    // and 2 for Blocked.
    const bool stored = entry.folder || entry.method == Method::Stored;
    Bytes header;
    Put(header, wide ? 3 : 1, 1);
    Put(header, flags, 2);
    Put(header, partSize, wide ? 8 : 4);
    Put(header, entry.data.size(), wide ? 8 : 4);
    Put(header, entry.dosTime, 4);
    Put(header, entry.attributes | (entry.folder ? 0x10 : 0), 4);
    Put(header, crc, 4);
    Put(header, stored ? 0 : entry.method == Method::Lz77 ? 1 : 2, 1);
    Put(header, stored ? 0 : archive_.quality, 1);
    // The field holds bits − 10 in its low four bits: 16 gives 6, 25 gives 15.
    Put(header, (entry.dictionaryBits - 10) & 15, 2);
    Put(header, 0, 2);
    Put(header, entry.name.size(), 2);
    Put(header, entry.name);
    if (!entry.comment.empty()) {
        const Bytes comment = CompressComment(entry.comment);
        Put(header, comment.size(), 2);
        header.insert(header.end(), comment.begin(), comment.end());
    }
    if (!entry.security.empty()) {
        Put(header, entry.security.size(), 2);
        header.insert(header.end(), entry.security.begin(), entry.security.end());
    }
    return header;
}

std::vector<Bytes> ArchiveWriter::Write()
{
    // One History spans all entries, so in a solid archive matches may reach into earlier entries.
    // Restart keeps them within the entry otherwise.
    History history;
    NewVolume();
    // A self-extractor program goes before the first main header, and opening_ moves past it so
    // the program counts as the volume's opening.
    volumes_[0].insert(volumes_[0].begin(), archive_.program.begin(), archive_.program.end());
    opening_ = volumes_[0].size();
    const std::size_t limit = archive_.volumeSize;
    for (const Entry& entry : archive_.entries) {
        if (!archive_.solid)
            history.Restart();
        Bytes packed = EncodeEntry(entry, history, archive_.options);
        if (entry.encrypted)
            packed = Scrambled(std::move(packed));
        const std::uint32_t crc = AceCrc(entry.data);
        // File-header fields are fixed width, so measuring with zero size, flags and CRC gives the
        // header size of every part.
        const std::size_t headerSize = Block(FileHeader(entry, 0, 0, 0)).size();
        std::size_t done = 0;
        std::uint16_t partFlags = 0;
        for (;;) {
            Bytes& volume = volumes_.back();
            const std::size_t left = packed.size() - done;
            // A part fits if its header and at least one byte (none for empty data) stay within
            // limit. A volume with nothing past its opening takes the part anyway.
            const bool fits = !limit || volume.size() + headerSize + std::min<std::size_t>(left, 1) <= limit;
            if (!fits && volume.size() > opening_) {
                NewVolume();
                continue;
            }
            std::size_t part = left;
            // Otherwise the part is whatever room remains, at least one byte: limit 1000, a volume
            // at 900 and a 60-byte header give 40.
            if (limit && volume.size() + headerSize + part > limit)
                part = std::max<std::size_t>(1, limit > volume.size() + headerSize ? limit - volume.size() - headerSize
                                                                                   : 0);
            const bool more = done + part < packed.size();
            // Only the last part's CRC counts: the others hold a value a reader must not take.
            const Bytes header = Block(FileHeader(entry, part, partFlags | (more ? ToNext : 0), more ? ~crc : crc));
            volume.insert(volume.end(), header.begin(), header.end());
            volume.insert(volume.end(), packed.begin() + std::ptrdiff_t(done),
                          packed.begin() + std::ptrdiff_t(done + part));
            done += part;
            if (!more)
                break;
            // Every later part starts a new volume and is flagged as continued from the previous
            // one.
            partFlags = FromPrevious;
            NewVolume();
        }
    }
    if (archive_.recovery) {
        // The recovery record is a type 2 header with HasData and the signature, followed by 64
        // bytes repeating the signature.
        Bytes data(64);
        for (std::size_t k = 0; k < data.size(); ++k)
            data[k] = std::uint8_t("**ACE**"[k % 7]);
        Bytes header;
        Put(header, 2, 1);
        Put(header, HasData, 2);
        Put(header, data.size(), 4);
        Put(header, "**ACE**");
        Put(header, 0, 4);
        Put(header, 1, 4);
        Put(header, data.size(), 4);
        Put(header, 0, 2);
        const Bytes block = Block(header);
        volumes_.back().insert(volumes_.back().end(), block.begin(), block.end());
        volumes_.back().insert(volumes_.back().end(), data.begin(), data.end());
    }
    return volumes_;
}

} // namespace

// Bitwise reflected CRC-32 with polynomial 0xEDB88320 and an initial value of all ones. The
// standard check value for "123456789" is 0xCBF43926; without the final inversion it is
// 0x340BC6D9, the value the tests expect.
std::uint32_t AceCrc(const Bytes& data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

std::vector<Bytes> WriteArchive(const Archive& archive) { return ArchiveWriter(archive).Write(); }

Entry File(std::string name, Bytes data, Method method, std::vector<Segment> segments)
{
    Entry entry;
    entry.name = std::move(name);
    entry.data = std::move(data);
    entry.method = method;
    entry.segments = std::move(segments);
    return entry;
}

Entry Folder(std::string name)
{
    // A folder is a stored entry with no data; FileHeader adds attribute 0x10 for it.
    Entry entry = File(std::move(name), {}, Method::Stored);
    entry.folder = true;
    return entry;
}

Segment Mode(unsigned mode, std::size_t length)
{
    Segment segment;
    segment.mode = mode;
    segment.length = length;
    return segment;
}

Segment Delta(std::size_t length, unsigned distance, unsigned blockLength, std::size_t earlyChange)
{
    // Mode numbers 1, 2 and 7 are DELTA, EXE and PIC, as listed in Segment.
    Segment segment = Mode(1, length);
    segment.deltaDistance = distance;
    segment.deltaLength = blockLength;
    segment.earlyChange = earlyChange;
    return segment;
}

Segment Exe(std::size_t length, unsigned variant)
{
    Segment segment = Mode(2, length);
    segment.exeVariant = variant;
    return segment;
}

Segment Pic(std::size_t length, unsigned width, unsigned planes)
{
    Segment segment = Mode(7, length);
    segment.picWidth = width;
    segment.picPlanes = planes;
    return segment;
}

} // namespace acetest
