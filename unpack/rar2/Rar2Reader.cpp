/*
 * Reads RAR 1.5 to 4 archives entry by entry across a chain of volumes. Impl walks the block
 * headers, checks each header CRC and stops at each file header to hand out an entry. NextBlock
 * then yields that entry's bytes, either as they are stored or through one Rar20Decoder whose
 * BitInput pulls packed bytes back through ReadPacked. ReadPacked moves into the next volume when
 * a file is split, checking the finished part's packed CRC and the continuation header. NextEntry
 * first finishes the entry before it, decoding it fully when solid so the decoder's state stays in
 * step, and NeedsOwnRarReader scans leading bytes to choose between this reader and libarchive.
 */
#include "Rar2Reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "BitInput.h"
#include "Rar20Decoder.h"
#include "RarHeaders.h"
#include "UnpackRules.h"

namespace orbelin {

using namespace rar;

namespace {

using Kind = ArchiveError::Kind;

[[noreturn]] void Fail(Kind kind, const std::string& detail) { throw ArchiveError(kind, detail); }

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// With a 16-bit wchar_t the UTF-16 units are copied as they are; otherwise a high surrogate
// followed by a low one becomes one code point, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600, and an unpaired surrogate passes through unchanged.
std::wstring ToWide(const std::u16string& text)
{
    if constexpr (sizeof(wchar_t) == 2)
        return std::wstring(text.begin(), text.end());
    std::wstring wide;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool pair =
            c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pair) {
            wide += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    return wide;
}

constexpr std::uint8_t HostUnix = 3;

// The header's folder flag wins. DOS, OS/2 and Win32 hosts mark folders by attribute bit 0x10.
// Unix and BeOS hosts use the type bits of the mode: 0x4000 is a folder, 0xA000 a link, 0x8000 or
// no type bits a file, and any other type Other. Unknown hosts give files.
ArchiveEntry::Kind EntryKind(const FileHeader& file)
{
    if (file.IsFolder())
        return ArchiveEntry::Kind::Folder;
    switch (file.hostOs) {
    case 0: // MS-DOS
    case 1: // OS/2
    case 2: // Win32
        return file.attributes & 0x10 ? ArchiveEntry::Kind::Folder : ArchiveEntry::Kind::File;
    case HostUnix:
    case 5: // BeOS
        switch (file.attributes & 0xF000) {
        case 0x4000: return ArchiveEntry::Kind::Folder;
        case 0xA000: return ArchiveEntry::Kind::Link;
        case 0x8000:
        case 0: return ArchiveEntry::Kind::File;
        default: return ArchiveEntry::Kind::Other;
        }
    default: return ArchiveEntry::Kind::File;
    }
}

bool IsOurCompression(const FileHeader& file) { return file.unpackVersion == 20 || file.unpackVersion == 26; }

// Stored entries and folders have nothing to decode: this decides whether the decoder is set up
// and whether an unread entry must be decoded to keep solid state.
bool HasCompressedData(const FileHeader& file)
{
    return file.method != MethodStored && EntryKind(file) != ArchiveEntry::Kind::Folder;
}

// The most asked of the decoder per NextBlock call, 256 KB, a quarter of its window.
constexpr std::uint32_t LargestBlock = 1u << 18;

} // namespace

class Rar2Reader::Impl : public PackedInput {
public:
    Impl(VolumeOpener openVolume, NameDecoder decodeName);

    bool NextEntry(ArchiveEntry& entry);
    bool NextBlock(const void*& data, std::size_t& size);
    // Earlier volumes count at the larger of their size and the bytes read from them.
    std::uint64_t BytesRead() const { return bytesBefore_ + offset_; }

    std::size_t ReadPacked(unsigned char* buffer, std::size_t size) override;

private:
    enum class Block { File, End, VolumeEnd };
    enum class Data { Unread, Reading, Ended, Failed };

    void OpenVolume(unsigned index);
    Block ReadBlock();
    std::size_t ReadSome(void* buffer, std::size_t size);
    void ReadExact(void* buffer, std::size_t size);
    void SkipBytes(std::uint64_t size);
    void SkipOldSubBlock(std::uint64_t dataSize);
    void ContinueInNextVolume();
    void FinishEntry();
    void DrainPacked();
    void FillEntry(ArchiveEntry& entry) const;
    void StartData();
    bool StoredBlock(const void*& data, std::size_t& size);
    bool CompressedBlock(const void*& data, std::size_t& size);
    bool EndData();

    VolumeOpener openVolume_;
    NameDecoder decodeName_;
    std::unique_ptr<ByteSource> volume_;
    unsigned volumeIndex_ = 0;
    std::uint64_t offset_ = 0;      // bytes read of the current volume
    std::uint64_t bytesBefore_ = 0; // bytes of the volumes before it
    std::uint16_t mainFlags_ = 0;
    bool ended_ = false;
    // The raw bytes of the last block header read, kept so CRCs can be checked over them.
    std::vector<unsigned char> header_;
    BlockPrefix prefix_;
    FileHeader found_; // the last file header read

    // The current entry: its first header, then the part of its data in this volume.
    bool inEntry_ = false;
    // Unread until the first NextBlock starts the data; after Ended, NextBlock returns false, and
    // after Failed it throws.
    Data data_ = Data::Unread;
    FileHeader file_;
    // The flags of the current part's header, first or continuation; ReadPacked looks only at its
    // FileSplitAfter bit.
    std::uint16_t partFlags_ = 0;
    std::uint32_t partCrc_ = 0; // the CRC its header gives: of its packed bytes if the file goes on
    // Packed bytes of the current part not yet read.
    std::uint64_t partLeft_ = 0;
    // CRC of the packed bytes read so far of this part, kept only while the part goes on in
    // another volume.
    std::uint32_t packedCrc_ = 0;
    // Unpacked bytes handed out so far; crc_ is their CRC.
    std::uint64_t produced_ = 0;
    std::uint32_t crc_ = 0;

    // Made for the first compressed entry and kept across entries, so a solid file continues the
    // state of the one before.
    std::unique_ptr<Rar20Decoder> decoder_;
    std::unique_ptr<BitInput> bits_;
    // The decoder's state is not that of the file before: a solid file cannot follow.
    bool chainBroken_ = false;
    // 64 KB of scratch for stored data, skipping and draining.
    std::vector<unsigned char> buffer_;
};

Rar2Reader::Impl::Impl(VolumeOpener openVolume, NameDecoder decodeName)
    : openVolume_(std::move(openVolume)), decodeName_(std::move(decodeName)), buffer_(1 << 16)
{
    // Opening volume 0 here makes a bad first volume fail the constructor.
    OpenVolume(0);
}

// Loops because a source may return fewer bytes than asked; only a zero read stops it early, so a
// short count means the volume ended. offset_ grows by what was actually read.
std::size_t Rar2Reader::Impl::ReadSome(void* buffer, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        const std::size_t part = volume_->Read(bytes + got, size - got);
        if (part == 0)
            break;
        got += part;
    }
    offset_ += got;
    return got;
}

void Rar2Reader::Impl::ReadExact(void* buffer, std::size_t size)
{
    if (ReadSome(buffer, size) != size)
        Fail(Kind::EndsEarly, "the archive ends early");
}

// Reads through the scratch buffer in pieces of at most 64 KB instead of seeking; a volume that
// ends first throws EndsEarly.
void Rar2Reader::Impl::SkipBytes(std::uint64_t size)
{
    while (size > 0) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer_.size()));
        ReadExact(buffer_.data(), part);
        size -= part;
    }
}

void Rar2Reader::Impl::OpenVolume(unsigned index)
{
    // The next volume is opened before any state changes, so an opener that throws leaves the
    // current volume and counters as they were.
    std::unique_ptr<ByteSource> next = openVolume_(index);
    if (volume_)
        bytesBefore_ += std::max(volume_->Size(), offset_);
    volume_ = std::move(next);
    volumeIndex_ = index;
    offset_ = 0;

    unsigned char marker[sizeof Marker];
    // A missing marker means no archive for the first volume, but damage for a later one.
    if (ReadSome(marker, sizeof marker) != sizeof marker || std::memcmp(marker, Marker, sizeof marker) != 0) {
        if (index == 0)
            Fail(Kind::NotAnArchive, "not an archive of RAR 1.5 to 4");
        Fail(Kind::Damaged, "volume " + std::to_string(index + 1) + " is not a RAR volume");
    }
    header_.resize(PrefixSize);
    ReadExact(header_.data(), PrefixSize);
    const BlockPrefix main = ParsePrefix(header_.data());
    // 13 bytes is the shortest main header accepted, the fixed part that MainHeaderCrcMatches
    // falls back to.
    if (main.type != MainBlock || main.size < 13)
        Fail(Kind::Damaged, "the archive header is damaged");
    header_.resize(main.size);
    ReadExact(header_.data() + PrefixSize, main.size - PrefixSize);
    if (!MainHeaderCrcMatches(header_.data(), header_.size()))
        Fail(Kind::Damaged, "header CRC error");
    if (main.flags & MainHeadersEncrypted)
        Fail(Kind::Encrypted, "the archive's list of files is encrypted");
    // Every volume after the first must carry the volume flag.
    if (index > 0 && !(main.flags & MainVolume))
        Fail(Kind::Damaged, "volume " + std::to_string(index + 1) + " does not belong to the set");
    // Kept from the latest volume; the solid and volume flags are read from it later.
    mainFlags_ = main.flags;
}

Rar2Reader::Impl::Block Rar2Reader::Impl::ReadBlock()
{
    // Loops over headers until one the caller must see: a file header (kept in found_), the end
    // block, or the end of the volume (no byte where a header would begin). Sub-blocks, recovery
    // records, old comments and authenticity blocks are skipped with their data, and any other
    // type throws.
    for (;;) {
        unsigned char prefixBytes[PrefixSize];
        const std::size_t got = ReadSome(prefixBytes, PrefixSize);
        if (got == 0)
            return Block::VolumeEnd;
        if (got < PrefixSize)
            Fail(Kind::EndsEarly, "the archive ends in a header");
        prefix_ = ParsePrefix(prefixBytes);
        if (prefix_.size < PrefixSize)
            Fail(Kind::Damaged, "a header is damaged");
        header_.assign(prefixBytes, prefixBytes + PrefixSize);
        header_.resize(prefix_.size);
        ReadExact(header_.data() + PrefixSize, prefix_.size - PrefixSize);
        std::uint64_t dataSize = 0;
        // With LongBlock, the four bytes after the prefix give the size of the data that follow
        // the header; without it there are none.
        if (prefix_.flags & LongBlock) {
            if (prefix_.size < PrefixSize + 4)
                Fail(Kind::Damaged, "a header is damaged");
            dataSize = Le32(header_.data() + PrefixSize);
        }

        switch (prefix_.type) {
        case FileBlock:
        case NewSubBlock: {
            const auto file = ParseFileHeader(header_.data(), header_.size());
            if (!file || !FileHeaderCrcMatches(header_.data(), *file))
                Fail(Kind::Damaged, "header CRC error");
            if (prefix_.type == FileBlock) {
                found_ = *file;
                return Block::File;
            }
            // A new-style sub-block is parsed as a file header only to check it and skip its
            // packSize bytes.
            SkipBytes(file->packSize);
            break;
        }
        case EndBlock:
            if (!BlockCrcMatches(header_.data(), header_.size()))
                Fail(Kind::Damaged, "header CRC error");
            return Block::End;
        case OldSubBlock: SkipOldSubBlock(dataSize); break;
        case 0x78: // recovery record: its CRC covers the header only
            if (!BlockCrcMatches(header_.data(), header_.size()))
                Fail(Kind::Damaged, "header CRC error");
            SkipBytes(dataSize);
            break;
        case 0x75: // old comment, authenticity information: no CRC that a reader can check
        case 0x76:
        case 0x79: SkipBytes(dataSize); break;
        default: Fail(Kind::Damaged, "a header is damaged");
        }
    }
}

// Its CRC covers the header and its data, which are small (a Unix owner's names).
void Rar2Reader::Impl::SkipOldSubBlock(std::uint64_t dataSize)
{
    // Data larger than the scratch buffer are skipped without a CRC check.
    if (dataSize > buffer_.size()) {
        SkipBytes(dataSize);
        return;
    }
    const std::size_t size = static_cast<std::size_t>(dataSize);
    ReadExact(buffer_.data(), size);
    // The CRC runs over the header without its two CRC bytes and then over the data; its low 16
    // bits must match, or else a CRC over the header alone is accepted.
    const std::uint32_t crc = Crc32(Crc32(0, header_.data() + 2, header_.size() - 2), buffer_.data(), size);
    const unsigned stored = header_[0] | header_[1] << 8;
    if ((crc & 0xFFFF) != stored && !BlockCrcMatches(header_.data(), header_.size()))
        Fail(Kind::Damaged, "header CRC error");
}

bool Rar2Reader::Impl::NextEntry(ArchiveEntry& entry)
{
    // Finishing the previous entry leaves the volume just after its data, where the next header
    // begins.
    if (inEntry_)
        FinishEntry();
    while (!ended_) {
        switch (ReadBlock()) {
        case Block::File:
            // An entry cannot begin with a continuation of a file whose start was never read.
            if (found_.flags & FileSplitBefore)
                Fail(Kind::Damaged, "a file continues from a volume before this one");
            file_ = found_;
            partFlags_ = file_.flags;
            partCrc_ = file_.fileCrc;
            partLeft_ = file_.packSize;
            packedCrc_ = 0;
            produced_ = 0;
            crc_ = 0;
            data_ = Data::Unread;
            inEntry_ = true;
            FillEntry(entry);
            return true;
        case Block::End:
            // The end block says that another volume follows.
            if (prefix_.flags & EndNextVolume)
                OpenVolume(volumeIndex_ + 1);
            else
                ended_ = true;
            break;
        case Block::VolumeEnd:
            // Without an end block only a missing next volume tells that the set is over.
            if (!(mainFlags_ & MainVolume)) {
                ended_ = true;
                break;
            }
            // Only an ArchiveError of kind MissingVolume ends the set quietly; any other error
            // still throws.
            try {
                OpenVolume(volumeIndex_ + 1);
            } catch (const ArchiveError& error) {
                if (error.kind() != Kind::MissingVolume)
                    throw;
                ended_ = true;
            }
            break;
        }
    }
    return false;
}

void Rar2Reader::Impl::FillEntry(ArchiveEntry& entry) const
{
    // A Unicode field holds a plain name, a zero, then encoded text. If there is no zero (utf8
    // set), the whole field goes to decodeName_ as UTF-8; otherwise the rebuilt UTF-16 is used if
    // not empty. Else the plain part is decoded, as UTF-8 only for a Unix host with valid UTF-8,
    // as OEM otherwise. FileVersion strips the version from both names.
    entry = ArchiveEntry{};
    const bool unicode = file_.flags & FileUnicodeName;
    std::string plain = unicode ? PlainName(file_.nameField) : file_.nameField;
    std::optional<std::wstring> name;
    if (unicode) {
        const UnicodeName rebuilt = DecodeUnicodeName(file_.nameField);
        if (rebuilt.utf8)
            name = decodeName_(file_.nameField, NameCoding::Utf8);
        else if (!rebuilt.text.empty())
            name = ToWide(rebuilt.text);
    }
    if (!name) {
        // Archivers on Unix store their UTF-8 names as they are.
        const bool utf8 = file_.hostOs == HostUnix && IsValidUtf8(plain);
        name = decodeName_(plain, utf8 ? NameCoding::Utf8 : NameCoding::Oem);
    }
    if (file_.flags & FileVersion) {
        plain = WithoutVersion(plain);
        if (name)
            name = WithoutVersion(*name);
    }
    // decodeName_ may give no name; the entry then gets an empty one.
    entry.name = name.value_or(std::wstring());
    entry.nameForShow = plain;
    entry.kind = EntryKind(file_);
    if (entry.kind == ArchiveEntry::Kind::Folder)
        entry.size = 0;
    else if (!file_.sizeUnknown)
        entry.size = file_.unpackedSize;
    entry.windowsTime = DosTimeToWindowsTime(file_.dosTime, file_.timeExtra);
    entry.encrypted = file_.flags & FileEncrypted;
}

bool Rar2Reader::Impl::NextBlock(const void*& data, std::size_t& size)
{
    if (!inEntry_ || data_ == Data::Ended)
        return false;
    if (data_ == Data::Failed)
        Fail(Kind::Damaged, "the file could not be read");
    // Any exception marks the data Failed, so later calls throw at once. For a compressed entry it
    // also breaks the chain, since the decoder stopped partway through a file.
    try {
        if (data_ == Data::Unread) {
            StartData();
            data_ = Data::Reading;
        }
        const bool more = file_.method == MethodStored ? StoredBlock(data, size) : CompressedBlock(data, size);
        if (!more)
            data_ = Data::Ended;
        return more;
    } catch (...) {
        data_ = Data::Failed;
        if (file_.method != MethodStored)
            chainBroken_ = true;
        throw;
    }
}

void Rar2Reader::Impl::StartData()
{
    // Checks run in order: encryption, nothing to decode (stored entries and folders need no
    // decoder), unpack version, method, unknown size, then dictionary size beyond the window.
    if (file_.flags & FileEncrypted)
        Fail(Kind::Encrypted, "the file is password-protected");
    if (!HasCompressedData(file_))
        return;
    if (file_.unpackVersion == 15)
        Fail(Kind::Unsupported, Rar15CompressionDetail);
    if (file_.unpackVersion == 29 || file_.unpackVersion == 36)
        Fail(Kind::Unsupported, "RAR 3 compression");
    if (!IsOurCompression(file_))
        Fail(Kind::Unsupported, "RAR compression version " + std::to_string(file_.unpackVersion));
    // The message shows the method byte less 0x30, so 0x36 reads as 6.
    if (file_.method > 0x35)
        Fail(Kind::Unsupported, "RAR compression method " + std::to_string(file_.method - 0x30));
    if (file_.sizeUnknown)
        Fail(Kind::Unsupported, "RAR 2 compressed data of unknown size");
    if (file_.DictionarySize() > Rar20Decoder::WindowSize)
        Fail(Kind::Damaged, "its dictionary size is not one of RAR 2");

    const bool solid = file_.flags & FileSolid;
    // A solid file needs the decoder state left by the file before; a broken chain cannot give it.
    if (solid && chainBroken_)
        Fail(Kind::Damaged, "it continues a file that could not be unpacked");
    // A solid file keeps the decoder's history and tables; any other resets them. StartFile drops
    // a match left over in either case.
    if (!decoder_) {
        decoder_ = std::make_unique<Rar20Decoder>();
        bits_ = std::make_unique<BitInput>();
    } else if (!solid) {
        decoder_->Reset();
    }
    // The decoder now holds this file's state from its start.
    chainBroken_ = false;
    decoder_->StartFile();
    // The BitInput pulls its bytes through ReadPacked, because Impl is the PackedInput.
    bits_->Start(*this);
}

bool Rar2Reader::Impl::StoredBlock(const void*& data, std::size_t& size)
{
    // Hands out packed bytes as they are, never more than the unpacked size still due. Once that
    // is reached, one more byte is tried to catch data longer than the file. With an unknown size,
    // the end of the packed data ends the file.
    if (EntryKind(file_) == ArchiveEntry::Kind::Folder)
        return false;
    if (!file_.sizeUnknown && produced_ == file_.unpackedSize) {
        if (ReadPacked(buffer_.data(), 1) != 0)
            Fail(Kind::Damaged, "the stored data are longer than the file");
        return EndData();
    }
    std::size_t want = buffer_.size();
    if (!file_.sizeUnknown)
        want = static_cast<std::size_t>(std::min<std::uint64_t>(want, file_.unpackedSize - produced_));
    const std::size_t got = ReadPacked(buffer_.data(), want);
    if (got == 0) {
        if (file_.sizeUnknown)
            return EndData();
        Fail(Kind::Damaged, "the stored data are shorter than the file");
    }
    crc_ = Crc32(crc_, buffer_.data(), got);
    produced_ += got;
    data = buffer_.data();
    size = got;
    return true;
}

bool Rar2Reader::Impl::CompressedBlock(const void*& data, std::size_t& size)
{
    // Asks the decoder for min(remaining, 256 KB): with 600,000 bytes left it asks 262,144. The
    // result points into the decoder's window.
    if (EntryKind(file_) == ArchiveEntry::Kind::Folder)
        return false;
    if (produced_ == file_.unpackedSize) {
        // Even with the size reached, a bit reader that read past the packed data fails the file.
        if (bits_->PastEnd())
            Fail(Kind::Damaged, "the compressed data end too early");
        return EndData();
    }
    const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(file_.unpackedSize - produced_, LargestBlock));
    std::uint32_t got = 0;
    const unsigned char* out = decoder_->Decode(*bits_, want, got);
    crc_ = Crc32(crc_, out, got);
    produced_ += got;
    data = out;
    size = got;
    return true;
}

// The checks once all the data are out: the last part's CRC is that of the whole file.
bool Rar2Reader::Impl::EndData()
{
    // Draining goes through ReadPacked, so every later split part still has its packed CRC
    // checked, and the last part's header CRC is compared with crc_.
    DrainPacked();
    if (crc_ != partCrc_)
        Fail(Kind::Damaged, "CRC error");
    return false;
}

std::size_t Rar2Reader::Impl::ReadPacked(unsigned char* buffer, std::size_t size)
{
    // At the end of a part that goes on, its packed CRC is checked and the next volume's
    // continuation header is read. The loop repeats while parts are empty. It returns 0 only at
    // the end of the last part; a volume that runs out mid-part throws EndsEarly.
    while (partLeft_ == 0) {
        if (!(partFlags_ & FileSplitAfter))
            return 0;
        if (packedCrc_ != partCrc_)
            Fail(Kind::Damaged, "CRC error in volume " + std::to_string(volumeIndex_ + 1));
        ContinueInNextVolume();
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, partLeft_));
    const std::size_t got = ReadSome(buffer, want);
    if (got == 0)
        Fail(Kind::EndsEarly, "the archive ends before the data of a file");
    partLeft_ -= got;
    // Only parts that go on keep a packed CRC; the last part's header CRC is of the whole unpacked
    // file.
    if (partFlags_ & FileSplitAfter)
        packedCrc_ = Crc32(packedCrc_, buffer, got);
    return got;
}

void Rar2Reader::Impl::ContinueInNextVolume()
{
    // The continuation must repeat the raw name field of the first header byte for byte. file_
    // keeps that first header, so method and sizes stay as they began.
    const std::string name = file_.nameField;
    OpenVolume(volumeIndex_ + 1);
    if (ReadBlock() != Block::File || !(found_.flags & FileSplitBefore) || found_.nameField != name)
        Fail(Kind::Damaged, "volume " + std::to_string(volumeIndex_ + 1) + " does not continue the file");
    partFlags_ = found_.flags;
    partCrc_ = found_.fileCrc;
    partLeft_ = found_.packSize;
    packedCrc_ = 0;
}

void Rar2Reader::Impl::DrainPacked()
{
    // Reads and discards what is left of the entry's packed data, crossing volumes.
    while (ReadPacked(buffer_.data(), buffer_.size()) > 0) {
    }
}

// A file left unread is still decoded in a solid archive, where the next file may need its
// state; elsewhere a file that claims to continue it will fail.
void Rar2Reader::Impl::FinishEntry()
{
    // An entry with something to decode and data neither ended nor failed. In a non-solid archive
    // and file, only the chain is marked broken. Otherwise the rest is decoded so the next file
    // finds its state; errors other than the archive ending or a missing volume are swallowed,
    // since NextBlock has already marked the entry Failed and the chain broken.
    const bool unfinished = data_ != Data::Ended && data_ != Data::Failed && HasCompressedData(file_);
    if (unfinished && !(mainFlags_ & MainSolid) && !(file_.flags & FileSolid)) {
        chainBroken_ = true;
    } else if (unfinished) {
        try {
            const void* data;
            std::size_t size;
            while (NextBlock(data, size)) {
            }
        } catch (const ArchiveError& error) {
            if (error.kind() == Kind::EndsEarly || error.kind() == Kind::MissingVolume)
                throw;
        }
    }
    // The packed bytes are skipped unless the data already ended, so the next header is read where
    // it begins.
    if (data_ != Data::Ended)
        DrainPacked();
    inEntry_ = false;
}

Rar2Reader::Rar2Reader(VolumeOpener openVolume, NameDecoder decodeName)
    : impl_(std::make_unique<Impl>(std::move(openVolume), std::move(decodeName)))
{
}

Rar2Reader::~Rar2Reader() = default;

bool Rar2Reader::NextEntry(ArchiveEntry& entry) { return impl_->NextEntry(entry); }

bool Rar2Reader::NextBlock(const void*& data, std::size_t& size) { return impl_->NextBlock(data, size); }

std::uint64_t Rar2Reader::BytesRead() const { return impl_->BytesRead(); }

// Walks the headers after the marker, each required to lie wholly within the bytes. It answers
// true at the first main header with a comment flag, old sub-block or file header with a comment.
// At the first file header with compressed data it answers whether its unpack version is 26 or
// less. Other blocks are stepped over with their data, and a malformed header or one running past
// the bytes gives false.
bool NeedsOwnRarReader(const std::string& firstBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(firstBytes.data());
    const std::size_t size = firstBytes.size();
    if (size < sizeof Marker || std::memcmp(bytes, Marker, sizeof Marker) != 0)
        return false;
    std::uint64_t at = sizeof Marker;
    // at never exceeds size, by the check below, so the subtraction cannot wrap.
    while (size - at >= PrefixSize) {
        const unsigned char* block = bytes + at;
        const BlockPrefix prefix = ParsePrefix(block);
        if (prefix.size < PrefixSize || size - at < prefix.size)
            return false;
        if ((prefix.type == MainBlock && (prefix.flags & MainComment)) || prefix.type == OldSubBlock)
            return true;
        std::uint64_t dataSize = 0;
        if (prefix.type == FileBlock || prefix.type == NewSubBlock) {
            const auto file = ParseFileHeader(block, prefix.size);
            if (!file)
                return false;
            if (prefix.type == FileBlock && (file->flags & FileComment))
                return true;
            if (prefix.type == FileBlock && HasCompressedData(*file))
                return file->unpackVersion <= 26;
            dataSize = file->packSize;
        } else if (prefix.flags & LongBlock) {
            if (prefix.size < PrefixSize + 4)
                return false;
            dataSize = Le32(block + PrefixSize);
        }
        if (dataSize >= size)
            return false;
        at += prefix.size + dataSize;
        if (at > size)
            return false;
    }
    return false;
}

} // namespace orbelin
