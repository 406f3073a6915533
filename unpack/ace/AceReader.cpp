/*
 * Reads an ACE archive entry by entry, across the volumes of a set, and decodes each entry's data
 * on request. State holds the current volume and a read buffer over it, volume 0's main header,
 * the current entry's file header, and a Decoder that pulls packed bytes back through ReadPacked.
 * NextEntry first finishes the entry before it: in a solid archive it decodes that entry so the
 * window stays in step, and otherwise it skips the packed bytes. It then reads blocks until a file
 * header, opening the next volume at a volume's end. NextBlock starts the decoder on its first
 * call, checks the CRC at the end and keeps any failure so that it can throw it again. chain_
 * records whether a solid archive's window can still be trusted for the entries that follow.
 */
#include "AceReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AceDecoder.h"
#include "AceHeaders.h"

namespace orbelin {

using namespace ace;

namespace {

// Refill size of buffer_; a request at least this large is read straight into the caller's buffer
// instead.
constexpr std::size_t ReadSize = 64 * 1024;

// Marked noreturn so that callers can end a path with Fail and need no return value after it.
[[noreturn]] void Fail(ArchiveError::Kind kind, const std::string& detail) { throw ArchiveError(kind, detail); }

const char* const DamagedHeader = "damaged header";

// The stored bytes as a box may show them whatever the code page: ASCII kept, others "?".
std::string NameForShow(const std::string& stored)
{
    // Each byte maps to exactly one character, so the length is kept: "A\tB" becomes "A?B".
    std::string shown = stored;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return shown;
}

} // namespace

std::optional<std::size_t> AceArchiveStart(const void* head, std::size_t size)
{
    // The search itself, including the self-extractor case, belongs to FindMainHeader; this only
    // adapts the pointer type.
    return FindMainHeader(static_cast<const std::uint8_t*>(head), size);
}

// The PackedSource the Decoder reads from, so ReadPacked feeds the decoder with the current
// entry's packed bytes, part by part.
class AceReader::State final : public PackedSource {
public:
    State(VolumeOpener openVolume, NameDecoder decodeName)
        : openVolume_(std::move(openVolume)), decodeName_(std::move(decodeName))
    {
        // Opening volume 0 here means a file that is no ACE archive fails at construction, before
        // any NextEntry.
        OpenVolume(0);
    }

    bool NextEntry(ArchiveEntry& entry);
    bool NextBlock(const void*& data, std::size_t& size);
    // Bytes consumed so far over the whole set: the sizes of the earlier volumes, plus buffer_'s
    // offset in this volume, plus the read position within buffer_.
    std::uint64_t BytesRead() const { return volumesBefore_ + bufferStart_ + pos_; }
    std::size_t ReadPacked(std::uint8_t* buffer, std::size_t size) override;

private:
    // None comes before the first entry; Listed follows NextEntry; Reading begins once the decoder
    // is started; Done means the data have been delivered or skipped; Failed means an error was
    // thrown.
    enum class Progress { None, Listed, Reading, Done, Failed };
    // Solid archives decode every entry from the window of the ones before.
    enum class Chain { Whole, Encrypted, Broken };

    void OpenVolume(unsigned index);
    bool OpenNextVolumeOfSet();
    std::size_t ReadVolume(void* buffer, std::size_t size);
    void ReadVolumeExactly(void* buffer, std::size_t size, const std::string& detail);
    void SkipVolume(std::uint64_t size, const std::string& detail);
    bool ReadBlock(Block& block, const std::string& detail);
    void NextPart();
    void SkipPacked();
    void FinishEntry();
    void StartData();
    bool ReadData(const void*& data, std::size_t& size);
    // Either the whole archive is solid or this entry carries its own solid flag.
    bool Solid() const { return main_.solid() || (file_.flags & flag::SolidFile); }

    VolumeOpener openVolume_;
    NameDecoder decodeName_;

    std::unique_ptr<ByteSource> volume_;
    unsigned volumeIndex_ = 0;
    std::uint64_t volumesBefore_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0; // the volume's offset of buffer_[0]
    // pos_ is the next unread index in buffer_; end_ counts the valid bytes; pos_ == end_ means
    // the buffer is used up.
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    // The raw bytes of the last block header that ReadBlock read, parsed afterwards by the Parse
    // functions.
    std::vector<std::uint8_t> header_;
    MainHeader main_;
    // Volume number from volume 0's main header; volume k must carry this number plus k, in 8
    // bits.
    std::uint8_t firstVolumeNumber_ = 0;
    // Lets a FromPrevious header through only as the first file header of a volume.
    bool volumeHasFile_ = false;

    FileHeader file_;
    std::string shown_;
    bool encrypted_ = false;
    Progress progress_ = Progress::None;
    // Packed bytes of the current part still unread in this volume; moreParts_ is that part's
    // ToNext flag.
    std::uint64_t partLeft_ = 0;
    bool moreParts_ = false;
    // Replaced by each later part's header, so the CRC compared in the end comes from the last
    // part.
    std::uint32_t expectedCrc_ = 0;
    std::uint32_t crc_ = 0;
    Chain chain_ = Chain::Whole;
    std::optional<ArchiveError> failure_; // the current entry's, thrown again if asked again
    Decoder decoder_;
};

void AceReader::State::OpenVolume(unsigned index)
{
    // The new volume is opened before any state changes, so a MissingVolume throw from the opener
    // leaves the current volume in place.
    std::unique_ptr<ByteSource> volume = openVolume_(index);
    if (volume_)
        volumesBefore_ += volume_->Size();
    volume_ = std::move(volume);
    volumeIndex_ = index;
    volumeHasFile_ = false;
    // Filled as far as the volume allows, looping because Read may return fewer bytes than asked
    // for, so that FindMainHeader sees a whole start window.
    buffer_.resize(StartWindow);
    bufferStart_ = 0;
    pos_ = 0;
    end_ = 0;
    while (end_ < buffer_.size()) {
        const std::size_t got = volume_->Read(buffer_.data() + end_, buffer_.size() - end_);
        if (got == 0)
            break;
        end_ += got;
    }
    const std::optional<std::size_t> start = FindMainHeader(buffer_.data(), end_);
    // Only volume 0 says "not an archive"; a later volume without a header is damage to a set
    // already recognised.
    if (!start)
        Fail(index == 0 ? ArchiveError::Kind::NotAnArchive : ArchiveError::Kind::Damaged, DamagedHeader);
    pos_ = *start;
    Block block;
    // Reads the main header block into header_, from the offset that FindMainHeader found.
    ReadBlock(block, "");
    MainHeader main;
    ParseMainHeader(header_.data(), header_.size(), main);
    // For example, if volume 0 says number 5, index 2 must say 7 (and from 255, index 2 wraps to
    // 1).
    if (index == 0) {
        main_ = main;
        firstVolumeNumber_ = main.volumeNumber;
    } else if (!main.multiVolume() || main.volumeNumber != std::uint8_t(firstVolumeNumber_ + index)) {
        Fail(ArchiveError::Kind::Damaged, "a volume of another set");
    }
}

// At a volume's end between entries: the set goes on in the next volume if there is one.
bool AceReader::State::OpenNextVolumeOfSet()
{
    // A single-volume archive simply ends at its volume's end.
    if (!main_.multiVolume())
        return false;
    try {
        OpenVolume(volumeIndex_ + 1);
    } catch (const ArchiveError& error) {
        // A missing volume between entries ends the set normally; any other failure, such as a
        // volume from another set, passes on.
        if (error.kind() == ArchiveError::Kind::MissingVolume)
            return false;
        throw;
    }
    return true;
}

std::size_t AceReader::State::ReadVolume(void* buffer, std::size_t size)
{
    if (pos_ == end_) {
        // The consumed buffer's bytes move into bufferStart_, so BytesRead stays right across
        // refills and direct reads.
        bufferStart_ += end_;
        pos_ = end_ = 0;
        // A direct read skips the copy; bufferStart_ counts those bytes, since they never pass
        // through buffer_.
        if (size >= ReadSize) {
            const std::size_t got = volume_->Read(buffer, size);
            bufferStart_ += got;
            return got;
        }
        buffer_.resize(ReadSize);
        end_ = volume_->Read(buffer_.data(), buffer_.size());
    }
    // Returns 0 only when a refill found the volume at its end.
    const std::size_t got = std::min(size, end_ - pos_);
    std::memcpy(buffer, buffer_.data() + pos_, got);
    pos_ += got;
    return got;
}

void AceReader::State::ReadVolumeExactly(void* buffer, std::size_t size, const std::string& detail)
{
    auto* at = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        const std::size_t got = ReadVolume(at, size);
        if (got == 0)
            Fail(ArchiveError::Kind::EndsEarly, detail);
        at += got;
        size -= got;
    }
}

void AceReader::State::SkipVolume(std::uint64_t size, const std::string& detail)
{
    // Skipping reads through a fixed 4 KB buffer, so BytesRead counts the skipped bytes too.
    std::uint8_t scratch[4096];
    while (size > 0) {
        const std::size_t got = ReadVolume(scratch, std::size_t(std::min<std::uint64_t>(size, sizeof scratch)));
        if (got == 0)
            Fail(ArchiveError::Kind::EndsEarly, detail);
        size -= got;
    }
}

// The next block's header into header_; false at the volume's end.
bool AceReader::State::ReadBlock(Block& block, const std::string& detail)
{
    std::uint8_t lead[BlockLeadSize];
    const std::size_t got = ReadVolume(lead, sizeof lead);
    // Zero bytes here is a clean end between blocks; a lead that is cut part-way is EndsEarly
    // instead.
    if (got == 0)
        return false;
    ReadVolumeExactly(lead + got, sizeof lead - got, detail);
    // The lead gives the header's size; the header bytes are then read in full before ParseBlock
    // checks them.
    const BlockLead parsed = ParseBlockLead(lead);
    header_.resize(parsed.size);
    ReadVolumeExactly(header_.data(), header_.size(), detail);
    if (ParseBlock(parsed, header_.data(), block) != HeaderFault::None)
        Fail(ArchiveError::Kind::Damaged, DamagedHeader);
    return true;
}

bool AceReader::State::NextEntry(ArchiveEntry& entry)
{
    // Moves the stream past whatever the previous entry left unread, decoding it when a solid
    // window needs it.
    FinishEntry();
    // Only the current entry's failure is kept; a new entry starts clean.
    failure_.reset();
    for (;;) {
        Block block;
        if (!ReadBlock(block, "")) {
            if (!OpenNextVolumeOfSet())
                return false;
            continue;
        }
        // A main header may only start a volume, where OpenVolume reads it.
        if (block.type == MainBlock)
            Fail(ArchiveError::Kind::Damaged, DamagedHeader);
        // Any other block type is passed over by its data size.
        if (block.type != FileBlock32 && block.type != FileBlock64) {
            SkipVolume(block.dataSize, "");
            continue;
        }
        FileHeader file;
        if (ParseFileHeader(header_.data(), header_.size(), file) != HeaderFault::None)
            Fail(ArchiveError::Kind::Damaged, DamagedHeader);
        const std::string shown = NameForShow(file.name);
        const bool firstInVolume = !volumeHasFile_;
        volumeHasFile_ = true;
        if (file.flags & flag::FromPrevious) {
            // The end of an entry that began in a volume before the one this reading began with.
            if (!(firstInVolume && firstVolumeNumber_ != 0))
                Fail(ArchiveError::Kind::Damaged, DamagedHeader);
            SkipVolume(block.dataSize, shown);
            continue;
        }
        file_ = std::move(file);
        shown_ = shown;
        partLeft_ = file_.packedSize;
        moreParts_ = file_.flags & flag::ToNext;
        expectedCrc_ = file_.crc;
        // A file listed after an encrypted entry has broken a solid chain counts as encrypted too,
        // since it cannot be decoded; folders have no data and stay as they are.
        encrypted_ = (file_.flags & flag::Encrypted) || (Solid() && chain_ == Chain::Encrypted && !file_.folder());
        progress_ = Progress::Listed;

        entry = ArchiveEntry{};
        // A name the decoder cannot convert becomes an empty name; nameForShow still carries the
        // shown form.
        entry.name = decodeName_(file_.name, NameCoding::Oem).value_or(std::wstring());
        entry.nameForShow = shown_;
        entry.kind = file_.folder() ? ArchiveEntry::Kind::Folder : ArchiveEntry::Kind::File;
        // Folders get no size.
        if (!file_.folder())
            entry.size = file_.size;
        entry.windowsTime = DosTimeToWindows(file_.dosTime);
        entry.encrypted = encrypted_;
        return true;
    }
}

// What is left of the current entry: a solid archive decodes it for the window the next
// entries decode from; otherwise its packed data are skipped.
void AceReader::State::FinishEntry()
{
    // Nothing is left before the first entry, or after an entry whose data were all delivered or
    // skipped.
    if (progress_ == Progress::None || progress_ == Progress::Done)
        return;
    // In a solid archive, an entry the caller did not read is decoded and thrown away, so that
    // later entries can copy from it.
    const bool feedsWindow = Solid() && !file_.folder() && !encrypted_ && chain_ == Chain::Whole;
    if (feedsWindow && progress_ != Progress::Failed) {
        const void* data;
        std::size_t size;
        while (NextBlock(data, size)) {
        }
        return;
    }
    // The encrypted check comes first: an encrypted entry marks the chain Encrypted, and a failed
    // decode marks it Broken, both before skipping.
    if (Solid() && chain_ == Chain::Whole && encrypted_)
        chain_ = Chain::Encrypted;
    else if (Solid() && progress_ == Progress::Failed)
        chain_ = Chain::Broken;
    progress_ = Progress::Done;
    SkipPacked();
}

void AceReader::State::StartData()
{
    if (encrypted_)
        Fail(ArchiveError::Kind::Encrypted, shown_);
    // Compression values above Blocked are refused by number.
    if (file_.compression > std::uint8_t(Compression::Blocked))
        Fail(ArchiveError::Kind::Unsupported, "ACE compression type " + std::to_string(file_.compression));
    const bool stored = file_.compression == std::uint8_t(Compression::Stored);
    // Checked before decoder_.Start, so a refused dictionary is never allocated; 23 bits, for
    // example, reports "8 MB".
    if (!stored && file_.dictionaryBits() > LargestDictionaryBits)
        Fail(ArchiveError::Kind::Unsupported,
             "an ACE dictionary of " + std::to_string(1u << (file_.dictionaryBits() - 20)) + " MB");
    // A solid entry after a broken or encrypted link would decode from a wrong window, so it fails
    // at once.
    if (Solid() && chain_ != Chain::Whole)
        Fail(ArchiveError::Kind::Damaged, "a file before it in the solid archive failed");
    EntryData data;
    data.compression = Compression(file_.compression);
    data.size = file_.size;
    data.dictionaryBits = stored ? 10 : file_.dictionaryBits(); // stored data need no dictionary
    data.solid = Solid();
    decoder_.Start(data, *this);
    crc_ = CrcStart;
}

bool AceReader::State::NextBlock(const void*& data, std::size_t& size)
{
    // Repeating the stored failure makes a second call throw the same error instead of decoding
    // from a broken state.
    if (failure_)
        throw *failure_;
    // After Done or Failed without a stored error, or before any entry, there is nothing more to
    // read.
    if (progress_ != Progress::Listed && progress_ != Progress::Reading)
        return false;
    try {
        if (ReadData(data, size))
            return true;
        progress_ = Progress::Done;
        return false;
    } catch (const CorruptStream&) {
        failure_ = ArchiveError(ArchiveError::Kind::Damaged, "damaged data");
    } catch (const ArchiveError& error) {
        failure_ = error;
    }
    progress_ = Progress::Failed;
    throw *failure_;
}

bool AceReader::State::ReadData(const void*& data, std::size_t& size)
{
    // Folders have no data; any packed bytes they have are skipped.
    if (file_.folder()) {
        SkipPacked();
        return false;
    }
    // The checks in StartData run on the first NextBlock, not at listing, so that encrypted and
    // unsupported entries can still be listed.
    if (progress_ == Progress::Listed) {
        StartData();
        progress_ = Progress::Reading;
    }
    const std::uint8_t* piece;
    if (decoder_.Next(piece, size)) {
        crc_ = CrcUpdate(crc_, piece, size);
        data = piece;
        return true;
    }
    // The remaining packed bytes and parts are read first, so expectedCrc_ comes from the last
    // part's header before the comparison.
    SkipPacked();
    // Empty files skip the check.
    if (CrcsChecked && file_.size > 0 && crc_ != expectedCrc_)
        Fail(ArchiveError::Kind::Damaged, "CRC error");
    return false;
}

// The rest of the entry's packed data, through the volumes it goes on in, up to the header
// of its last part, which holds the CRC.
void AceReader::State::SkipPacked()
{
    for (;;) {
        SkipVolume(partLeft_, shown_);
        partLeft_ = 0;
        if (!moreParts_)
            return;
        NextPart();
    }
}

void AceReader::State::NextPart()
{
    // A missing volume here fails the entry, unlike a missing volume between entries.
    OpenVolume(volumeIndex_ + 1);
    Block block;
    for (;;) {
        // Skips other blocks up to the continuation's file header; reaching the volume's end first
        // is damage.
        if (!ReadBlock(block, shown_))
            Fail(ArchiveError::Kind::Damaged, DamagedHeader);
        if (block.type == FileBlock32 || block.type == FileBlock64)
            break;
        SkipVolume(block.dataSize, shown_);
    }
    FileHeader part;
    // The continuation must be flagged FromPrevious and carry the same stored name.
    if (ParseFileHeader(header_.data(), header_.size(), part) != HeaderFault::None ||
        !(part.flags & flag::FromPrevious) || part.name != file_.name)
        Fail(ArchiveError::Kind::Damaged, "the next volume does not go on with it");
    // Counts the continuation as this volume's first file, so a second FromPrevious header in it
    // is refused.
    volumeHasFile_ = true;
    partLeft_ = part.packedSize;
    moreParts_ = part.flags & flag::ToNext;
    expectedCrc_ = part.crc;
}

// Hands the decoder at most min(size, partLeft_) bytes per call; when a part runs out and ToNext
// is set, it continues in the next volume; 0 marks the end of the entry's packed data.
std::size_t AceReader::State::ReadPacked(std::uint8_t* buffer, std::size_t size)
{
    for (;;) {
        if (partLeft_ > 0) {
            const std::size_t got = ReadVolume(buffer, std::size_t(std::min<std::uint64_t>(size, partLeft_)));
            // A volume that ends inside a part is EndsEarly, naming the entry.
            if (got == 0)
                Fail(ArchiveError::Kind::EndsEarly, shown_);
            partLeft_ -= got;
            return got;
        }
        if (!moreParts_)
            return 0;
        NextPart();
    }
}

// State lives behind a pointer so that the header needs no decoder types; the destructor is
// defined here, where State is complete.
AceReader::AceReader(VolumeOpener openVolume, NameDecoder decodeName)
    : state_(std::make_unique<State>(std::move(openVolume), std::move(decodeName)))
{
}

AceReader::~AceReader() = default;

bool AceReader::NextEntry(ArchiveEntry& entry) { return state_->NextEntry(entry); }

bool AceReader::NextBlock(const void*& data, std::size_t& size) { return state_->NextBlock(data, size); }

std::uint64_t AceReader::BytesRead() const { return state_->BytesRead(); }

} // namespace orbelin
