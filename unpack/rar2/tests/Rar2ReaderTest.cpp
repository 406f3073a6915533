/*
 * Unit tests of Rar2Reader, built mostly on archives assembled in memory. Put16 and Put32 write
 * little-endian fields, FileHeader lays out a RAR 2.x file block with its header CRC and packed
 * data, and Archive puts the marker and a main header in front. ReadBytes passes such bytes
 * through MemoryVolumes to ReadAll, so each test sees each entry's data and error. Other tests
 * read the encoder's cases and the samples from disk, or call NextEntry and NextBlock themselves.
 * Together they cover decoding, failing streams, refused entries, solid state, names, kinds,
 * times, the encoded Unicode name, volume byte counts and NeedsOwnRarReader's choice.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "MemoryVolumes.h"
#include "Rar2Reader.h"
#include "RarHeaders.h"
#include "ReadArchive.h"
#include "Sha256.h"
#include "UnpackRules.h"
#include "VolumeNames.h"

using namespace orbelin;
using namespace orbelin::test;

namespace {

// Writes low byte first, so 0x8080 becomes 80 80; only the low 16 bits of v are written.
void Put16(std::string& b, unsigned v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>(v >> (8 * i) & 0xFF);
}

// The stored value is the low 16 bits of a CRC-32 over everything after the two CRC bytes. It must
// run after every other field is written, and before the packed data are appended, or they would
// be covered too.
void SetHeaderCrc(std::string& header)
{
    const std::uint32_t crc = rar::Crc32(0, header.data() + 2, header.size() - 2);
    header[0] = static_cast<char>(crc & 0xFF);
    header[1] = static_cast<char>(crc >> 8 & 0xFF);
}

// "abcabcabcabc" as three literals and a match of 9 at distance 3.
const std::string AbcStream("\x08\x88\x00\x00\x00\x00\x00\x00\x00\x0B\xAD\x57\xFF\x37\x62\x81\x74\x39\x11\xB0", 20);
// The bytes AbcStream must decode to.
const std::string Abc = "abcabcabcabc";

// The defaults describe a valid version-20 file "abc.txt" of 12 bytes packed as AbcStream. Flags
// 0x8080 set LongBlock and dictionary bits 100: (0x80 >> 5) = 4, and 0x10000 << 4 gives 1 MB.
// Method 0x33 is not MethodStored, so the data go through the decoder.
struct FileFields {
    std::uint16_t flags = 0x8080;
    std::uint8_t host = 2;
    std::uint8_t version = 20;
    std::uint8_t method = 0x33;
    std::uint32_t attributes = 0x20;
    std::string name = "abc.txt";
    std::uint32_t size = 12;
    std::uint32_t crc = 0x5A6E2A34;
    std::string packed = AbcStream;
};

// HEAD_SIZE is 32 plus the name: 7 prefix, 4 pack size, 4 size, 1 host, 4 CRC, 4 time, 1 version,
// 1 method, 2 name size and 4 attributes. The pack size is taken from f.packed, so tests that
// change the packed bytes keep the header consistent. No salt or extended time is written, so
// flags that promise them would make the header overrun.
std::string FileHeader(const FileFields& f)
{
    // Two zero bytes hold the place of the CRC, which SetHeaderCrc fills in last.
    std::string h(2, '\0');
    h += '\x74';
    Put16(h, f.flags);
    Put16(h, static_cast<unsigned>(32 + f.name.size()));
    Put32(h, static_cast<std::uint32_t>(f.packed.size()));
    Put32(h, f.size);
    h += static_cast<char>(f.host);
    Put32(h, f.crc);
    Put32(h, 0x50221883); // 2020-01-02 03:04:06
    h += static_cast<char>(f.version);
    h += static_cast<char>(f.method);
    Put16(h, static_cast<unsigned>(f.name.size()));
    Put32(h, f.attributes);
    h += f.name;
    SetHeaderCrc(h);
    return h + f.packed;
}

// The main header is 13 bytes: the 7-byte prefix and 6 zero bytes. mainFlags lets tests set
// MainSolid or MainComment without adding a comment body.
std::string Archive(const std::vector<FileFields>& files, std::uint16_t mainFlags = 0)
{
    std::string main(2, '\0');
    main += '\x73';
    Put16(main, mainFlags);
    Put16(main, 13);
    main += std::string(6, '\0');
    SetHeaderCrc(main);
    // The length argument keeps the marker's final zero byte, which a plain C-string constructor
    // would stop before.
    std::string archive = std::string("Rar!\x1A\x07\x00", 7) + main;
    for (const FileFields& f : files)
        archive += FileHeader(f);
    return archive;
}

ReadResult ReadBytes(const std::string& archive) { return ReadAll(MemoryVolumes({archive})); }

TEST(Rar2Reader, DecodesTheWorkedExampleOfBothVersions)
{
    // Versions 20 and 26 must both decode the same stream to the same bytes.
    for (std::uint8_t version : {std::uint8_t{20}, std::uint8_t{26}}) {
        FileFields f;
        f.version = version;
        const std::string archive = Archive({f});
        // 79 = 7 marker + 13 main header + 39 file header (32 + "abc.txt") + 20 packed bytes. A
        // different size means the builder changed, not the reader.
        ASSERT_EQ(archive.size(), 79u);
        const ReadResult result = ReadBytes(archive);
        ASSERT_FALSE(result.FirstError().has_value()) << result.errorDetail;
        ASSERT_EQ(result.entries.size(), 1u);
        EXPECT_EQ(result.entries[0].name, "abc.txt");
        EXPECT_EQ(result.entries[0].data, Abc);
        EXPECT_EQ(result.entries[0].entry.size, 12u);
    }
}

TEST(Rar2Reader, FailsCleanlyOnStreamsThatEndOrMislead)
{
    struct StreamCase {
        const char* what;
        std::string packed;
        std::uint32_t size;
        ArchiveError::Kind kind;
    };
    // Each case keeps the header valid and changes only the packed bytes or the declared size. The
    // failure must therefore come from decoding, be Damaged, and appear as the entry's own error.
    const StreamCase cases[] = {
        {"the codes need more bits than the data hold", AbcStream.substr(0, 15), 12, ArchiveError::Kind::Damaged},
        {"more bytes asked for than the stream makes", AbcStream, 100, ArchiveError::Kind::Damaged},
        {"an empty stream", "", 12, ArchiveError::Kind::Damaged},
        {"a pre-code of nothing but zero lengths", std::string(20, '\0'), 12, ArchiveError::Kind::Damaged},
        {"a pre-code asking for more codes than there are", std::string(20, '\x11'), 12, ArchiveError::Kind::Damaged},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        FileFields f;
        f.packed = c.packed;
        f.size = c.size;
        const ReadResult result = ReadBytes(Archive({f}));
        ASSERT_EQ(result.entries.size(), 1u);
        ASSERT_TRUE(result.entries[0].error.has_value());
        EXPECT_EQ(*result.entries[0].error, c.kind);
    }
}

TEST(Rar2Reader, RefusesDataItCannotDecodeAndGoesOn)
{
    struct RefusalCase {
        const char* what;
        FileFields file;
        ArchiveError::Kind kind;
    };
    FileFields rar15;
    rar15.version = 15;
    FileFields rar29;
    rar29.version = 29;
    FileFields encrypted;
    encrypted.flags |= rar::FileEncrypted;
    FileFields bigDictionary; // 2 MB: more than RAR 2.x ever asks for
    // Dictionary bits 101: 0x10000 << 5 = 2 MB.
    bigDictionary.flags = 0x80A0;
    const RefusalCase cases[] = {
        {"RAR 1.5", rar15, ArchiveError::Kind::Unsupported},
        {"RAR 2.9", rar29, ArchiveError::Kind::Unsupported},
        {"password", encrypted, ArchiveError::Kind::Encrypted},
        {"dictionary", bigDictionary, ArchiveError::Kind::Damaged},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult result = ReadBytes(Archive({c.file, FileFields{}}));
        ASSERT_EQ(result.entries.size(), 2u);
        ASSERT_TRUE(result.entries[0].error.has_value());
        EXPECT_EQ(*result.entries[0].error, c.kind);
        EXPECT_TRUE(result.entries[0].data.empty());
        // Only the password case marks the entry itself as encrypted.
        EXPECT_EQ(result.entries[0].entry.encrypted, c.kind == ArchiveError::Kind::Encrypted);
        EXPECT_FALSE(result.entries[1].error.has_value());
        EXPECT_EQ(result.entries[1].data, Abc);
    }
    // Called directly, the reader accepts the RAR 1.5 entry in NextEntry and throws only from
    // NextBlock, with Rar15CompressionDetail as the detail.
    try {
        Rar2Reader reader(MemoryVolumes({Archive({rar15})}), TestNames);
        ArchiveEntry entry;
        ASSERT_TRUE(reader.NextEntry(entry));
        const void* data;
        std::size_t size;
        reader.NextBlock(data, size);
        FAIL() << "RAR 1.5 data were delivered";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::Unsupported);
        EXPECT_EQ(error.detail(), Rar15CompressionDetail);
    }
}

TEST(Rar2Reader, ASolidFileContinuesTheStateOfTheFileBefore)
{
    // The second file goes on in the first one's block: its long match (code 11, distance
    // code 0) copies 9 bytes from 3 back, "abcabcabc".
    FileFields second;
    second.flags |= rar::FileSolid;
    second.name = "again.txt";
    second.packed = std::string("\xC0", 1);
    second.size = 9;
    // The CRC is computed from the expected bytes, so only the decoding can make this case fail.
    second.crc = rar::Crc32(0, "abcabcabc", 9);
    // The file's own FileSolid flag is set in both runs; only the main header's MainSolid differs.
    for (const bool solidArchive : {false, true}) {
        const std::string archive = Archive({FileFields{}, second}, solidArchive ? rar::MainSolid : 0);
        const ReadResult whole = ReadBytes(archive);
        ASSERT_EQ(whole.entries.size(), 2u);
        EXPECT_EQ(whole.entries[1].data, "abcabcabc");

        // The first file left unread: decoded all the same in a solid archive; elsewhere
        // the second fails rather than give wrong bytes.
        Rar2Reader reader(MemoryVolumes({archive}), TestNames);
        ArchiveEntry entry;
        ASSERT_TRUE(reader.NextEntry(entry));
        // The second NextEntry passes over the first file without any NextBlock call.
        ASSERT_TRUE(reader.NextEntry(entry));
        std::string data;
        try {
            const void* block;
            std::size_t size;
            while (reader.NextBlock(block, size))
                data.append(static_cast<const char*>(block), size);
            // This point may be reached only in the solid archive, where the reader decodes the
            // skipped first file to build the state the second one needs.
            EXPECT_TRUE(solidArchive);
            EXPECT_EQ(data, "abcabcabc");
        } catch (const ArchiveError& error) {
            EXPECT_FALSE(solidArchive);
            EXPECT_EQ(error.kind(), ArchiveError::Kind::Damaged);
        }
    }
}

TEST(Rar2Reader, NamesKindsAndTimes)
{
    // Each case gives the host OS, extra header flags, attributes, stored name bytes, the wide
    // name expected through TestNames and the entry kind. On Windows host 2, attribute 0x10 or all
    // three dictionary bits make a folder; on Unix host 3, the type bits of the mode decide
    // folder, link or other.
    struct NameCase {
        std::uint8_t host;
        std::uint16_t extraFlags;
        std::uint32_t attributes;
        std::string stored;
        std::wstring name;
        ArchiveEntry::Kind kind;
    };
    const NameCase cases[] = {
        {3, 0, 0100644, "Caf\xC3\xA9.txt", L"Caf\u00E9.txt", ArchiveEntry::Kind::File},    // Unix, UTF-8
        {3, 0, 0100644, "Caf\x82.txt", L"Caf\uE082.txt", ArchiveEntry::Kind::File},        // Unix, not UTF-8: OEM
        {2, 0, 0x20, "Caf\xC3\xA9.txt", L"Caf\uE0C3\uE0A9.txt", ArchiveEntry::Kind::File}, // Windows: OEM
        {0, rar::FileVersion, 0x20, "OLD.TXT;12", L"OLD.TXT", ArchiveEntry::Kind::File},
        {2, 0, 0x10, "dir", L"dir", ArchiveEntry::Kind::Folder},
        {2, rar::FileIsFolder, 0, "dir2", L"dir2", ArchiveEntry::Kind::Folder},
        {3, 0, 040755, "udir", L"udir", ArchiveEntry::Kind::Folder},
        {3, 0, 0120777, "link", L"link", ArchiveEntry::Kind::Link},
        {3, 0, 0010644, "fifo", L"fifo", ArchiveEntry::Kind::Other},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.stored);
        FileFields f;
        f.host = c.host;
        f.flags = static_cast<std::uint16_t>(f.flags | c.extraFlags);
        f.attributes = c.attributes;
        f.name = c.stored;
        const ReadResult result = ReadBytes(Archive({f}));
        ASSERT_EQ(result.entries.size(), 1u);
        const ArchiveEntry& entry = result.entries[0].entry;
        EXPECT_TRUE(entry.name == c.name) << result.entries[0].name;
        // nameForShow keeps the stored bytes, except that the ";12" version suffix is dropped.
        EXPECT_EQ(entry.nameForShow, c.extraFlags == rar::FileVersion ? "OLD.TXT" : c.stored);
        EXPECT_EQ(entry.kind, c.kind);
    }

    // The expected time comes from the C library's local-time conversion: tm_year 120 is 2020 and
    // tm_mon 0 is January, matching the DOS time FileHeader writes. tm_isdst -1 lets mktime decide
    // daylight saving, as a local DOS time requires.
    std::tm local{};
    local.tm_year = 120;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 6;
    local.tm_isdst = -1;
    const std::uint64_t expected = WindowsFileTime(std::mktime(&local), 0);
    EXPECT_EQ(ReadBytes(Archive({FileFields{}})).entries.at(0).entry.windowsTime, expected);
    // The encoder's extended time adds 0.1 s (a 24-bit count of 100 ns: 0F 42 40).
    const ReadResult comments = ReadAll(std::string(RAR2_CASES_DIR) + "/comments/comments.rar");
    ASSERT_FALSE(comments.entries.empty());
    // 0.1 s in Windows file time is 1,000,000 units of 100 ns.
    EXPECT_EQ(comments.entries[0].entry.windowsTime, expected + 1000000);
}

TEST(Rar2Reader, RebuildsTheEncodedUnicodeName)
{
    // "??.txt", then HIGH 00 and the operations 2 (E5 65), 2 (2C 67), 3 (a run of 4).
    const std::string field("??.txt\0\x00\xAC\xE5\x65\x2C\x67\x02", 14);
    const rar::UnicodeName name = rar::DecodeUnicodeName(field);
    EXPECT_FALSE(name.utf8);
    EXPECT_EQ(name.text, u"\u65E5\u672C.txt");
    // A field with no zero byte is taken whole as UTF-8 and sets utf8.
    EXPECT_TRUE(rar::DecodeUnicodeName("plain UTF-8").utf8);
    // A run past the plain name's end stops there; an operation missing its bytes ends it.
    EXPECT_EQ(rar::DecodeUnicodeName(std::string("ab\0\x00\xC0\x7F", 6)).text, u"ab");
    EXPECT_EQ(rar::DecodeUnicodeName(std::string("ab\0\x00\x80\x41", 6)).text, u"");
}

TEST(Rar2Reader, SamplesMadeByRarGiveTheirListedFiles)
{
    struct SampleFile {
        const char* archive;
        const char* name;
        const char* sha256; // none: RAR 1.5 compression
    };
    const SampleFile samples[] = {
        {"rar2-unix-owner.rar", "file.txt", "b5bb9d8014a0f9b1d61e21e796d78dccdf1352f23cd32812f4850b878ae4944c"},
        {"rar202-comment-nopsw.rar", "FILE1.TXT", "2b69a7f7ba9698a49a49a33d4857610b4408109ff096e5d5ec2a1394cf33314a"},
        {"rar202-comment-nopsw.rar", "FILE2.TXT", "24040d7b811b76bf0b32993100e66d4d2dadd90ca3e5d250c17a0f20491a3531"},
        {"rar15-comment.rar", "FILE1.TXT", nullptr},
        {"rar15-comment.rar", "FILE2.TXT", "42c3ccb0c4f1b28eb2fbc62d9fb14aa04befd076183284bc82c3819478da5f94"},
    };
    for (const SampleFile& sample : samples) {
        SCOPED_TRACE(std::string(sample.archive) + " " + sample.name);
        // RAR2_SAMPLES_DIR must be defined by the build. No sample may fail as a whole: the RAR
        // 1.5 file fails only as its own entry, while the other file in the same archive must
        // still decode.
        const ReadResult result = ReadAll(std::string(RAR2_SAMPLES_DIR) + "/" + sample.archive);
        EXPECT_FALSE(result.error.has_value()) << result.errorDetail;
        const ReadEntry* found = nullptr;
        // If a name appears twice, the last entry with that name is checked.
        for (const ReadEntry& e : result.entries)
            if (e.name == sample.name)
                found = &e;
        ASSERT_NE(found, nullptr);
        if (sample.sha256) {
            EXPECT_FALSE(found->error.has_value());
            EXPECT_EQ(Sha256Hex(found->data), sample.sha256);
        } else {
            ASSERT_TRUE(found->error.has_value());
            EXPECT_EQ(*found->error, ArchiveError::Kind::Unsupported);
        }
    }
}

// Adds up the sizes of the volumes on disk, then lists every entry without reading any data.
// BytesRead must still equal the total, so walking the headers accounts for every byte of every
// volume.
TEST(Rar2Reader, CountsTheBytesOfEveryVolume)
{
    const std::string first = std::string(RAR2_CASES_DIR) + "/volumes-old/volumes-old.rar";
    std::uint64_t total = 0;
    for (unsigned i = 0;; ++i) {
        // value_or("") turns a missing name into an empty read, and ReadWholeFile's empty result
        // for a file that is not there ends the loop.
        const std::string volume = ReadWholeFile(VolumeName(first, ArchiveFormat::Rar4, i).value_or(""));
        if (volume.empty())
            break;
        total += volume.size();
    }
    Rar2Reader reader(FileVolumes(first), TestNames);
    ArchiveEntry entry;
    while (reader.NextEntry(entry)) {
    }
    EXPECT_EQ(reader.BytesRead(), total);
}

TEST(Rar2Reader, DecodesTheFilesItSkipsWhenASolidFileMayNeedThem)
{
    // The last file is read after its six predecessors went unread.
    const std::string cases = RAR2_CASES_DIR;
    Rar2Reader reader(FileVolumes(cases + "/solid-mixed/solid-mixed.rar"), TestNames);
    ArchiveEntry entry;
    std::string data;
    while (reader.NextEntry(entry)) {
        // Every entry except last.bin is passed over. The expected bytes are the encoder's input
        // file 5 of that case.
        if (Utf8(entry.name) != "last.bin")
            continue;
        const void* block;
        std::size_t size;
        while (reader.NextBlock(block, size))
            data.append(static_cast<const char*>(block), size);
    }
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data, ReadWholeFile(cases + "/inputs/solid-mixed/5"));
}

// The expectations show the rule: the first RAR 1.5 or 2.x compressed entry, or a header only RAR
// 1.5 to 2.x write, chooses this reader. A RAR 2.9 compressed entry met first decides against it,
// even when a file comment follows. Folders and stored files alone decide nothing, and a cut
// header, other formats or no bytes give false.
TEST(NeedsOwnRarReader, TheFirstOldStyleHeaderOrCompressedEntryDecides)
{
    FileFields v20;
    FileFields v29;
    v29.version = 29;
    FileFields v15;
    v15.version = 15;
    FileFields stored;
    stored.method = rar::MethodStored;
    stored.packed = Abc;
    FileFields folder;
    // All three dictionary bits, which IsFolder reads as a folder. The packed data are cleared, so
    // no bytes follow the header.
    folder.flags = 0x80E0;
    folder.packed.clear();
    FileFields commented = stored;
    commented.flags |= rar::FileComment;
    // An old-style sub-block (a Unix owner, as RAR 2.x writes it): its CRC covers its data.
    std::string ownerBlock("\0\0\x77\x00\x80\x12\x00\x08\x00\x00\x00\x01\x01\x00\x04\x00\x04\x00rootroot", 26);
    struct ChoiceCase {
        const char* what;
        std::string bytes;
        bool ours;
    };
    // withV20 also serves the cut case: its file header spans bytes 20 to 58, so the first 40
    // bytes stop inside it.
    const std::string withV20 = Archive({v20});
    const ChoiceCase cases[] = {
        {"RAR 2.x", withV20, true},
        {"RAR 1.5", Archive({v15}), true},
        {"RAR 2.9", Archive({v29}), false},
        {"a folder and a stored file first", Archive({folder, stored, v20}), true},
        {"stored first, RAR 2.9 after", Archive({stored, v29}), false},
        {"RAR 2.9 first, RAR 2.x after", Archive({v29, v20}), false},
        {"only stored files", Archive({stored, stored}), false},
        // Headers that only RAR 1.5 to 2.x write, which libarchive cannot read.
        {"stored files, an archive comment in the main header", Archive({stored, stored}, rar::MainComment), true},
        {"a stored file with a comment in its header", Archive({stored, commented}), true},
        {"a stored file, then an old-style sub-block", Archive({stored}) + ownerBlock, true},
        {"RAR 2.9 first, a file comment after", Archive({v29, commented}), false},
        {"its header cut", withV20.substr(0, 40), false},
        {"RAR 5", std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(40, '\0'), false},
        {"a ZIP", std::string("PK\x03\x04", 4) + std::string(40, '\0'), false},
        {"nothing", "", false},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(NeedsOwnRarReader(c.bytes), c.ours) << c.what;
}

} // namespace
