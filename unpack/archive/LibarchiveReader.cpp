#include "LibarchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <exception>
#include <vector>

#include "ArchiveFormat.h"
#include "StoredNames.h"
#include "UnpackRules.h"

namespace orbelin {

namespace {

constexpr std::size_t BlockSize = 256 * 1024;
// libarchive takes a set's volumes as a list made before it opens the first: the list
// goes far past any set a CD holds, and a volume is opened only when the data reach it.
constexpr unsigned MaxVolumes = 1000;
// "Version made by" in ZIP, the host in RAR 4: 3 is Unix in both.
constexpr unsigned char UnixHost = 3;

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

std::string Between(const std::string& text, std::size_t from, char end)
{
    const std::size_t stop = text.find(end, from);
    return text.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

std::string ZipMethodName(unsigned long method)
{
    struct Method {
        unsigned long number;
        const char* name;
    };
    static const Method methods[] = {
        {1, "Shrink"},     {2, "Reduce"},     {3, "Reduce"}, {4, "Reduce"}, {5, "Reduce"},     {6, "Implode"},
        {9, "Deflate64"},  {10, "IBM TERSE"}, {12, "BZip2"}, {14, "LZMA"},  {18, "IBM TERSE"}, {19, "IBM LZ77"},
        {93, "Zstandard"}, {94, "MP3"},       {95, "XZ"},    {96, "JPEG"},  {97, "WavPack"},   {98, "PPMd"},
    };
    for (const Method& m : methods)
        if (m.number == method)
            return m.name;
    return "method " + std::to_string(method);
}

std::string SevenZipCodecName(const std::string& hexId)
{
    struct Codec {
        const char* id;
        const char* name;
    };
    static const Codec codecs[] = {
        {"40109", "Deflate64"},   {"3030205", "PowerPC"}, {"3030401", "IA-64"}, {"3030501", "ARM"},
        {"3030701", "ARM Thumb"}, {"3030805", "SPARC"},   {"A", "ARM64"},       {"4F71101", "Zstandard"},
    };
    for (const Codec& c : codecs)
        if (hexId == c.id)
            return c.name;
    return "codec " + hexId;
}

// What a name that the archive keeps as bytes in no named character set came from: the
// host that made it, which our patch to libarchive's readers gives as an attribute.
std::optional<unsigned char> StoredNameHost(archive_entry* entry)
{
    const char* name = nullptr;
    const void* value = nullptr;
    std::size_t size = 0;
    archive_entry_xattr_reset(entry);
    while (archive_entry_xattr_next(entry, &name, &value, &size) == ARCHIVE_OK)
        if (std::strcmp(name, "orbelin.unmarked-name") == 0 && size == 1)
            return *static_cast<const unsigned char*>(value);
    return std::nullopt;
}

// A name for the box where the system's code page has no form of it.
std::string AsciiOnly(const std::wstring& name)
{
    std::string ascii;
    for (wchar_t c : name)
        ascii += c > 0 && c < 128 ? static_cast<char>(c) : '?';
    return ascii;
}

class LibarchiveReader final : public ArchiveReader {
public:
    LibarchiveReader(VolumeOpener opener, NameDecoder decoder);
    ~LibarchiveReader() override { archive_read_free(archive_); }
    LibarchiveReader(const LibarchiveReader&) = delete;
    LibarchiveReader& operator=(const LibarchiveReader&) = delete;

    bool NextEntry(ArchiveEntry& entry) override;
    bool NextBlock(const void*& data, std::size_t& size) override;
    std::uint64_t BytesRead() const override { return before_ + position_; }

private:
    // The data libarchive keeps for each volume.
    struct Volume {
        LibarchiveReader* reader;
        unsigned index;
    };
    static LibarchiveReader& Of(void* volume) { return *static_cast<Volume*>(volume)->reader; }

    static la_ssize_t Read(archive*, void* volume, const void** buffer);
    static la_int64_t Seek(archive*, void* volume, la_int64_t offset, int whence);
    static int Switch(archive*, void* from, void* to);
    static int Close(archive*, void* volume);

    [[noreturn]] void Fail();
    std::wstring EntryName(archive_entry* entry, std::string& shown) const;

    VolumeOpener opener_;
    NameDecoder decoder_;
    archive* archive_;
    std::vector<Volume> volumes_;
    std::unique_ptr<ByteSource> source_; // the volume being read
    std::uint64_t firstSize_ = 0;
    std::vector<char> buffer_;
    std::uint64_t before_ = 0;   // the bytes of the volumes before the current one
    std::uint64_t position_ = 0; // in the current one
    bool endReached_ = false;    // the data ran out since the last seek
    // Why the data ran out, when a volume threw it inside libarchive's calls: for the call
    // that then fails, in this one or a later one (libarchive reads ahead).
    std::exception_ptr thrown_;
    std::optional<std::uint64_t> expected_; // the current entry's size
    std::uint64_t delivered_ = 0;
};

LibarchiveReader::LibarchiveReader(VolumeOpener opener, NameDecoder decoder)
    : opener_(std::move(opener)), decoder_(std::move(decoder)), archive_(archive_read_new()), buffer_(BlockSize)
{
    if (!archive_)
        throw Error("libarchive could not start: out of memory");
    // A constructor that throws gets no destructor: the archive is freed here then, while the
    // volumes its close callback reads are still there.
    std::unique_ptr<archive, int (*)(archive*)> freedOnThrow(archive_, archive_read_free);
    source_ = opener_(0);
    firstSize_ = source_->Size();
    std::string first(SignatureSize, '\0');
    first.resize(source_->Read(first.data(), first.size()));
    source_->Seek(0);
    const ArchiveSignature signature = DetectArchive(first);
    const bool set =
        signature.volume && (signature.format == ArchiveFormat::Rar4 || signature.format == ArchiveFormat::Rar5);

    archive_read_support_format_zip(archive_);
    archive_read_support_format_rar(archive_);
    archive_read_support_format_rar5(archive_);
    archive_read_support_format_7zip(archive_);
    archive_read_support_format_cab(archive_);
    // Names without a character set of their own as their bytes, for the decoder.
    archive_read_set_option(archive_, "zip", "compat-2x", "1");
    archive_read_set_option(archive_, "rar", "compat-2x", "1");

    volumes_.resize(set ? MaxVolumes : 1);
    for (unsigned index = 0; index < volumes_.size(); ++index) {
        volumes_[index] = {this, index};
        archive_read_append_callback_data(archive_, &volumes_[index]);
    }
    archive_read_set_read_callback(archive_, Read);
    archive_read_set_close_callback(archive_, Close);
    archive_read_set_switch_callback(archive_, Switch);
    // A set is read from one volume into the next; a single archive is read where its
    // format says, its list of entries first where that comes last.
    if (!set)
        archive_read_set_seek_callback(archive_, Seek);
    if (archive_read_open1(archive_) != ARCHIVE_OK) {
        if (thrown_)
            std::rethrow_exception(thrown_);
        const char* text = archive_error_string(archive_);
        throw ArchiveError(ArchiveError::Kind::NotAnArchive, text ? text : "");
    }
    freedOnThrow.release();
}

la_ssize_t LibarchiveReader::Read(archive*, void* volume, const void** buffer)
{
    LibarchiveReader& self = Of(volume);
    *buffer = self.buffer_.data();
    // A volume that could not be opened reads as empty; the failure is kept.
    if (!self.source_ || self.position_ >= self.source_->Size()) {
        self.endReached_ = true;
        return 0;
    }
    try {
        const std::size_t read = self.source_->Read(self.buffer_.data(), self.buffer_.size());
        self.position_ += read;
        self.endReached_ = read == 0;
        return static_cast<la_ssize_t>(read);
    } catch (...) {
        self.thrown_ = std::current_exception();
        return ARCHIVE_FATAL;
    }
}

la_int64_t LibarchiveReader::Seek(archive*, void* volume, la_int64_t offset, int whence)
{
    LibarchiveReader& self = Of(volume);
    const std::int64_t size = static_cast<std::int64_t>(self.source_->Size());
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(self.position_)
                                                   : size;
    const std::int64_t target = base + offset;
    if (target < 0)
        return ARCHIVE_FATAL;
    // Past the end, as a file allows it: the next read finds nothing there.
    try {
        self.source_->Seek(static_cast<std::uint64_t>(target < size ? target : size));
    } catch (...) {
        self.thrown_ = std::current_exception();
        return ARCHIVE_FATAL;
    }
    self.position_ = static_cast<std::uint64_t>(target);
    // A list of entries that lies past the end tells of an archive cut off.
    self.endReached_ = target >= size;
    return target;
}

int LibarchiveReader::Switch(archive*, void* from, void* to)
{
    LibarchiveReader& self = Of(to);
    const unsigned index = static_cast<Volume*>(to)->index;
    // libarchive goes on to the volume after one that failed: the set ends there.
    if (self.thrown_)
        return ARCHIVE_FATAL;
    const bool lastWasShort =
        static_cast<Volume*>(from)->index > 0 && self.source_ && self.source_->Size() < self.firstSize_;
    self.source_.reset();
    self.before_ += self.position_;
    self.position_ = 0;
    try {
        self.source_ = self.opener_(index);
        self.endReached_ = false;
        return ARCHIVE_OK;
    } catch (const ArchiveError& error) {
        // The volumes of a set but its last have one size: after a shorter one, the set
        // has ended, and it is that volume that is cut off.
        self.thrown_ = error.kind() == ArchiveError::Kind::MissingVolume && lastWasShort
                           ? std::make_exception_ptr(ArchiveError(ArchiveError::Kind::EndsEarly, ""))
                           : std::current_exception();
    } catch (...) {
        self.thrown_ = std::current_exception();
    }
    self.endReached_ = true;
    return ARCHIVE_FATAL;
}

int LibarchiveReader::Close(archive*, void* volume)
{
    LibarchiveReader& self = Of(volume);
    if (static_cast<Volume*>(volume)->index == self.volumes_.size() - 1)
        self.source_.reset();
    return ARCHIVE_OK;
}

void LibarchiveReader::Fail()
{
    if (thrown_)
        std::rethrow_exception(thrown_);
    const char* text = archive_error_string(archive_);
    throw LibarchiveFailure(text ? text : "", endReached_);
}

std::wstring LibarchiveReader::EntryName(archive_entry* entry, std::string& shown) const
{
    const char* bytes = archive_entry_pathname(entry);
    if (const auto host = StoredNameHost(entry)) {
        shown = bytes ? bytes : "";
        return decoder_(shown, CodingOfStoredName(shown, *host == UnixHost)).value_or(L"");
    }
    const wchar_t* wide = archive_entry_pathname_w(entry);
    shown = bytes ? bytes : AsciiOnly(wide ? wide : L"");
    return wide ? wide : L"";
}

bool LibarchiveReader::NextEntry(ArchiveEntry& entry)
{
    archive_entry* read = nullptr;
    const int result = archive_read_next_header(archive_, &read);
    if (result == ARCHIVE_EOF)
        return false;
    // A warning too means that the archive is not what it claims, but for a name that
    // the archive marks as Unicode and that is not: that entry alone is refused.
    const char* message = archive_error_string(archive_);
    const bool nameFailed = result == ARCHIVE_WARN && message && StartsWith(message, "Pathname cannot be converted");
    if (result != ARCHIVE_OK && !nameFailed) {
        if (!thrown_ && archive_read_has_encrypted_entries(archive_) > 0)
            throw ArchiveError(ArchiveError::Kind::Encrypted, "");
        Fail();
    }
    entry = {};
    entry.name = EntryName(read, entry.nameForShow);
    if (nameFailed) {
        entry.name.clear();
        entry.nameForShow = "(a name that is no valid text)";
    }
    const auto type = archive_entry_filetype(read);
    if (archive_entry_hardlink(read) || archive_entry_symlink(read) || type == AE_IFLNK)
        entry.kind = ArchiveEntry::Kind::Link;
    else if (type == AE_IFDIR)
        entry.kind = ArchiveEntry::Kind::Folder;
    else if (type != AE_IFREG)
        entry.kind = ArchiveEntry::Kind::Other;
    if (archive_entry_size_is_set(read))
        entry.size = static_cast<std::uint64_t>(archive_entry_size(read));
    if (archive_entry_mtime_is_set(read))
        entry.windowsTime = WindowsFileTime(archive_entry_mtime(read), archive_entry_mtime_nsec(read));
    entry.encrypted = archive_entry_is_encrypted(read);
    expected_ = entry.size;
    delivered_ = 0;
    return true;
}

bool LibarchiveReader::NextBlock(const void*& data, std::size_t& size)
{
    la_int64_t offset = 0;
    const int result = archive_read_data_block(archive_, &data, &size, &offset);
    if (result == ARCHIVE_EOF) {
        // The library may end an entry early without a word (a truncated RAR 5 entry).
        if (expected_ && delivered_ != *expected_) {
            if (thrown_)
                std::rethrow_exception(thrown_);
            if (endReached_)
                throw ArchiveError(ArchiveError::Kind::EndsEarly, "");
            throw ArchiveError(ArchiveError::Kind::Damaged, "it ends after " + std::to_string(delivered_) + " of its " +
                                                                std::to_string(*expected_) + " bytes");
        }
        return false;
    }
    if (result != ARCHIVE_OK)
        Fail();
    if (static_cast<std::uint64_t>(offset) != delivered_)
        throw ArchiveError(ArchiveError::Kind::Damaged, "its data are out of order");
    delivered_ += size;
    return true;
}

} // namespace

std::unique_ptr<ArchiveReader> OpenLibarchiveReader(VolumeOpener opener, NameDecoder decoder)
{
    return std::make_unique<LibarchiveReader>(std::move(opener), std::move(decoder));
}

ArchiveError LibarchiveFailure(const std::string& message, bool endReached)
{
    using Kind = ArchiveError::Kind;
    // "Unsupported ZIP compression method (9: deflation-64-bit)"
    if (StartsWith(message, "Unsupported ZIP compression method (")) {
        const std::string number = Between(message, std::strlen("Unsupported ZIP compression method ("), ':');
        return {Kind::Unsupported, ZipMethodName(std::strtoul(number.c_str(), nullptr, 10))};
    }
    // Our patch's "(RAR 2.0)": the RAR versions whose coding differs.
    if (StartsWith(message, "Unsupported compression method for RAR file (")) {
        return {Kind::Unsupported, Between(message, std::strlen("Unsupported compression method for RAR file ("), ')')};
    }
    if (StartsWith(message, "Unsupported CAB compression : "))
        return {Kind::Unsupported, message.substr(std::strlen("Unsupported CAB compression : "))};
    for (const char* codec : {"Unknown codec ID: ", "Unexpected codec ID: "})
        if (StartsWith(message, codec))
            return {Kind::Unsupported, SevenZipCodecName(message.substr(std::strlen(codec)))};
    if (message.find("is encoded with many filters, but currently not supported") != std::string::npos)
        return {Kind::Unsupported, "more than two filters"};
    if (message.find("is encrypted, but currently not supported") != std::string::npos)
        return {Kind::Encrypted, message};
    if (endReached)
        return {Kind::EndsEarly, message};
    return {Kind::Damaged, message.empty() ? "no reason given" : message};
}

} // namespace orbelin
