/*
 * Tests the libarchive reader over volumes held in memory: real samples from the test folder, ZIPs
 * built by ArchiveMaker, and RAR 4 archives with a renamed entry. The reader is given
 * TaggingDecoder, which prefixes each name with the coding it was asked for, so the expectations
 * show which coding the reader chose. ReadAll and ReadUntilFailure drain every entry's blocks and
 * record each name, narrowed to ASCII, with its size. The cases compare those lists, the volumes
 * opened, the bytes counted, and the kind and detail of each ArchiveError thrown.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "ArchiveMaker.h"
#include "LibarchiveReader.h"
#include "MemoryVolumes.h"

using namespace orbelin;
using namespace orbelin::test;

namespace {

// Names the archive marks as Unicode reach the reader through the C library's multibyte
// functions natively; on Windows as UTF-16.
#ifdef _WIN32
const bool Utf8Locale = true;
#else
// Sets the process's LC_CTYPE during static initialisation; the tests that need UTF-8 names assert
// that this succeeded.
const bool Utf8Locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
#endif

std::string ArchivePath(const std::string& name) { return std::string(TEST_ARCHIVE_FOLDER) + "/" + name; }

// Names as the decoder was asked for them: the coding, then the bytes one character each.
std::optional<std::wstring> TaggingDecoder(const std::string& bytes, NameCoding coding)
{
    // A name holding byte 0xFF gets no text back, and the case "no text in its code page" expects
    // this to leave the entry's name empty.
    if (bytes.find('\xff') != std::string::npos)
        return std::nullopt;
    std::wstring name = coding == NameCoding::Utf8 ? L"utf8:" : L"oem:";
    // Each byte becomes one wide character of the same value, so a two-byte sequence stays two
    // characters and is not decoded into one.
    for (unsigned char c : bytes)
        name += static_cast<wchar_t>(c);
    return name;
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    return narrow;
}

struct ReadEntry {
    std::string name;
    std::uint64_t size;
    bool operator==(const ReadEntry&) const = default;
};

std::vector<ReadEntry> ReadAll(ArchiveReader& reader)
{
    std::vector<ReadEntry> entries;
    ArchiveEntry entry;
    // Drains each entry's blocks before asking for the next one and sums their sizes, so every
    // entry in the result has been read through its checks.
    while (reader.NextEntry(entry)) {
        std::uint64_t size = 0;
        const void* data = nullptr;
        std::size_t block = 0;
        while (reader.NextBlock(data, block))
            size += block;
        entries.push_back({Narrow(entry.name), size});
    }
    return entries;
}

std::vector<std::string> SetNames(const std::string& stem, const std::string& digits, unsigned count)
{
    std::vector<std::string> names;
    for (unsigned n = 1; n <= count; ++n) {
        std::string number = std::to_string(n);
        // Zero-pads the part number to the width of digits: with "01", 3 gives part03 and 10 gives
        // part10; with "1" nothing is padded.
        names.push_back(stem + ".part" + std::string(digits.size() - std::min(digits.size(), number.size()), '0') +
                        number + ".rar");
    }
    return names;
}

} // namespace

// Loads each named sample whole, in the order given, so that index n holds volume n.
std::vector<std::string> Files(const std::vector<std::string>& names)
{
    std::vector<std::string> volumes;
    for (const std::string& name : names)
        volumes.push_back(ReadWhole(ArchivePath(name)));
    return volumes;
}

std::uint64_t TotalSize(const std::vector<std::string>& volumes)
{
    std::uint64_t total = 0;
    for (const std::string& volume : volumes)
        total += volume.size();
    return total;
}

// Reads the archive to its end, or to the failure it throws, which lands in failure.
std::vector<ReadEntry> ReadUntilFailure(ArchiveReader& reader, std::optional<ArchiveError>& failure)
{
    std::vector<ReadEntry> entries;
    ArchiveEntry entry;
    try {
        while (reader.NextEntry(entry)) {
            // The entry is recorded before its data are read, so when a block throws, the cut
            // entry is last in the list with the bytes read so far.
            entries.push_back({Narrow(entry.name), 0});
            const void* data = nullptr;
            std::size_t block = 0;
            while (reader.NextBlock(data, block))
                entries.back().size += block;
        }
    } catch (const ArchiveError& error) {
        failure = error;
    }
    return entries;
}

// A set named in the older way, .rar then .r00 and .r01, rather than .partN.rar.
const std::vector<std::string> SolidOldNames = {"rar3-solid-old.rar", "rar3-solid-old.r00", "rar3-solid-old.r01"};

// Every entry read through to its checks (CRC and size) proves the volumes were joined
// in order; the names carry the coding the decoder was asked for.
TEST(LibarchiveReader, ReadsASetOfVolumesFromItsFirst)
{
    const std::string page = "LibarchiveAddingTest.html", page2 = "LibarchiveAddingTest2.html";
    struct SetCase {
        std::string label;
        std::vector<std::string> names;
        std::vector<ReadEntry> entries;
    };
    const SetCase cases[] = {
        {"RAR 4",
         SetNames("test_rar_multivolume_multiple_files", "1", 6),
         {{"utf8:" + page2, 20111}, {"utf8:" + page, 20111}}},
        {"RAR 4, stored, 10 volumes",
         SetNames("test_rar_multivolume_uncompressed_files", "01", 10),
         {{"utf8:testdir/" + page2, 20111},
          {"utf8:testdir/testsubdir/" + page2, 20111},
          {"utf8:" + page2, 20111},
          {"utf8:testdir/" + page, 20111},
          {"utf8:testdir/testsubdir/" + page, 20111},
          {"utf8:" + page, 20111},
          {"utf8:testdir/testsymlink5", 0},
          {"utf8:testdir/testsymlink6", 0},
          {"utf8:testsymlink", 0},
          {"utf8:testsymlink2", 0},
          {"utf8:testsymlink3", 0},
          {"utf8:testsymlink4", 0},
          {"utf8:testdir/testemptysubdir", 0},
          {"utf8:testdir/testsubdir", 0},
          {"utf8:testdir", 0},
          {"utf8:testemptydir", 0}}},
        {"RAR 3, a file stored across three",
         SetNames("rar3-vols", "1", 3),
         {{"utf8:vols/bigfile.txt", 205000}, {"utf8:vols/smallfile.txt", 2050}}},
        // Each file's compressed data cut between two volumes, the second's referring
        // back into the first's.
        {"RAR 3, solid", SetNames("rar3-solid-set", "1", 3), {{"utf8:stest1.txt", 2048}, {"utf8:stest2.txt", 2048}}},
        {"RAR 3, solid, older naming", SolidOldNames, {{"utf8:stest1.txt", 2048}, {"utf8:stest2.txt", 2048}}},
        {"RAR 5",
         SetNames("test_read_format_rar5_multiarchive", "01", 8),
         {{"home/antek/temp/build/unrar5/libarchive/bin/bsdcat_test", 144608},
          {"home/antek/temp/build/unrar5/libarchive/bin/bsdtar_test", 365672}}},
        {"RAR 5, solid",
         SetNames("test_read_format_rar5_multiarchive_solid", "01", 4),
         {{"cebula.txt", 814},
          {"test.bin", 1200},
          {"test1.bin", 4096},
          {"test2.bin", 4096},
          {"test3.bin", 4096},
          {"test4.bin", 4096},
          {"test5.bin", 4096},
          {"test6.bin", 4096},
          {"elf-Linux-ARMv7-ls", 90808}}},
    };
    ASSERT_TRUE(Utf8Locale);
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::string> volumes = Files(c.names);
        std::vector<unsigned> opened;
        // opened receives the indexes of the volumes the reader asks for; it must come out as 0,
        // 1, ... n-1, with each volume asked for once and in order.
        auto reader = OpenLibarchiveReader(MemoryVolumes(volumes, c.names, &opened), TaggingDecoder);
        EXPECT_EQ(ReadAll(*reader), c.entries);
        std::vector<unsigned> all;
        for (unsigned n = 0; n < c.names.size(); ++n)
            all.push_back(n);
        EXPECT_EQ(opened, all);
        // BytesRead must equal the sum of the volumes' sizes, so every volume was counted to its
        // end.
        EXPECT_EQ(reader->BytesRead(), TotalSize(volumes));
    }
}

// Our encoder's archive: new tables every third file, the others keeping them, and a file
// that fills the window exactly, after whose data the symbol that asks for new tables is
// still to be read; every entry read through its CRC.
TEST(LibarchiveReader, ReadsASolidArchiveWhoseEntriesKeepOrRenewTheTables)
{
    auto reader = OpenLibarchiveReader(MemoryVolumes({ReadWhole(ArchivePath("rar4-solid-tables.rar"))}, {"SOLID.RAR"}),
                                       TaggingDecoder);
    const std::vector<ReadEntry> entries = ReadAll(*reader);
    EXPECT_GT(entries.size(), 20u);
    // The first entry is 2u << 20 = 2,097,152 bytes, read through its CRC; its stored name was
    // asked for as oem.
    EXPECT_EQ(entries.front(), (ReadEntry{"oem:big/data0.bin", 2u << 20}));
}

TEST(LibarchiveReader, AVolumeMissingOrCutStopsWhereItIsNeeded)
{
    struct MissingCase {
        std::string label;
        std::vector<std::string> names;
        unsigned missing; // the volume taken away, or cut to half
        bool cut;
        std::vector<ReadEntry> before; // what was read in full before
        ArchiveError::Kind kind;
        std::string detail;
    };
    const std::vector<std::string> rar4 = SetNames("test_rar_multivolume_multiple_files", "1", 6);
    const std::vector<std::string> rar5 = SetNames("test_read_format_rar5_multiarchive_solid", "01", 4);
    // missing counts from 0: 2 in the first case takes away part3, which is also the name the
    // failure's detail must give.
    const MissingCase cases[] = {
        {"RAR 4, the third of six",
         rar4,
         2,
         false,
         {},
         ArchiveError::Kind::MissingVolume,
         "test_rar_multivolume_multiple_files.part3.rar"},
        {"RAR 4, the last",
         rar4,
         5,
         false,
         {{"utf8:LibarchiveAddingTest2.html", 20111}},
         ArchiveError::Kind::MissingVolume,
         "test_rar_multivolume_multiple_files.part6.rar"},
        {"RAR 4, the last cut",
         rar4,
         5,
         true,
         {{"utf8:LibarchiveAddingTest2.html", 20111}},
         ArchiveError::Kind::EndsEarly,
         ""},
        {"RAR 3 solid, older naming",
         SolidOldNames,
         1,
         false,
         {},
         ArchiveError::Kind::MissingVolume,
         "rar3-solid-old.r00"},
        {"RAR 5 solid, the second of four",
         rar5,
         1,
         false,
         {{"cebula.txt", 814},
          {"test.bin", 1200},
          {"test1.bin", 4096},
          {"test2.bin", 4096},
          {"test3.bin", 4096},
          {"test4.bin", 4096},
          {"test5.bin", 4096},
          {"test6.bin", 4096}},
         ArchiveError::Kind::MissingVolume,
         "test_read_format_rar5_multiarchive_solid.part02.rar"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> volumes = Files(c.names);
        // A missing volume becomes an empty string and a cut one keeps its first half (1000 bytes
        // keep 500); the cases expect MissingVolume with the file's name for the first, and
        // EndsEarly with no detail for the second.
        volumes[c.missing] = c.cut ? volumes[c.missing].substr(0, volumes[c.missing].size() / 2) : "";
        auto reader = OpenLibarchiveReader(MemoryVolumes(volumes, c.names), TaggingDecoder);
        std::optional<ArchiveError> failure;
        std::vector<ReadEntry> read = ReadUntilFailure(*reader, failure);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.kind);
        EXPECT_EQ(failure->detail(), c.detail);
        // Drops the entry the failure cut, which ReadUntilFailure left last; what remains was read
        // in full.
        read.pop_back(); // the entry it cut
        EXPECT_EQ(read, c.before);
    }
}

TEST(LibarchiveReader, NamesKeptAsBytesAreDecodedByWhereTheyWereMade)
{
    struct NameCase {
        std::string label;
        ZipMember member;
        std::wstring name; // as the reader gives it: tagged with the decoder's coding, or from libarchive
        // For a box: the bytes of a name kept as such (others in the system's code page).
        std::optional<std::string> shown;
    };
    // One name as UTF-8 bytes and as single-byte bytes; the first member gets one of them, with
    // the flags, host and extra field of its case.
    const std::string cafe = "Caf\xc3\xa9.txt", cafeOem = "Caf\x82.txt";
    const std::wstring cafeWide = L"Caf\u00e9.txt";
    const NameCase cases[] = {
        {"UTF-8 flag", {.name = cafe, .flags = 0x0800}, cafeWide, std::nullopt},
        {"CP437 from DOS", {.name = cafeOem}, L"oem:Caf\u0082.txt", cafeOem},
        {"UTF-8 from Unix", {.name = cafe, .host = 3}, L"utf8:Caf\u00c3\u00a9.txt", cafe},
        {"CP437 from Unix", {.name = cafeOem, .host = 3}, L"oem:Caf\u0082.txt", cafeOem},
        {"UTF-8 bytes from DOS", {.name = cafe}, L"oem:Caf\u00c3\u00a9.txt", cafe},
        {"Info-ZIP's Unicode path",
         {.name = cafeOem, .extra = UnicodePathField(cafeOem, cafe)},
         cafeWide,
         std::nullopt},
        // Its CRC is of another stored name: the field is left.
        {"a Unicode path of another name",
         {.name = cafeOem, .extra = UnicodePathField("Cafe.txt", cafe)},
         L"oem:Caf\u0082.txt",
         cafeOem},
        {"no text in its code page", {.name = "bad\xff.txt"}, L"", "bad\xff.txt"},
        {"UTF-8 flag on other bytes", {.name = cafeOem, .flags = 0x0800}, L"", "(a name that is no valid text)"},
    };
    ASSERT_TRUE(Utf8Locale);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        ZipMember member = c.member;
        member.data = "text";
        // A second plain member follows, to show that a name failing to decode does not stop the
        // archive.
        const std::string zip = MakeZip({member, {.name = "next.txt", .data = "next"}});
        auto reader = OpenLibarchiveReader(MemoryVolumes({zip}, {"NAMES.ZIP"}), TaggingDecoder);
        ArchiveEntry entry;
        ASSERT_TRUE(reader->NextEntry(entry));
        // The expectations show the choice. A UTF-8 flag, or a Unicode path field whose CRC
        // matches the stored name, gives libarchive's own decoding with no tag. With host 3, bytes
        // that are valid UTF-8 are asked for as utf8 and other bytes as oem. With host 0, every
        // name is asked for as oem.
        EXPECT_EQ(entry.name, c.name);
        // nameForShow is checked only where the case gives it: either the stored bytes, or a fixed
        // text when a flagged name is not valid UTF-8.
        if (c.shown) {
            EXPECT_EQ(entry.nameForShow, *c.shown);
        }
        // The rest goes on.
        ASSERT_TRUE(reader->NextEntry(entry));
        // The second member keeps host 0, so its name is asked for as oem.
        EXPECT_EQ(entry.name, L"oem:next.txt");
        EXPECT_FALSE(reader->NextEntry(entry));
    }
}

// RAR 4 names without their Unicode form, renamed in a real archive.
TEST(LibarchiveReader, RarNamesKeptAsBytesAreDecodedByWhereTheyWereMade)
{
    struct NameCase {
        std::string label;
        std::string stored; // in place of stest1.txt, as many bytes
        std::uint8_t host;
        std::wstring name;
    };
    const NameCase cases[] = {
        {"CP437 from Windows", "\x8etest1.txt", 2, L"oem:\u008etest1.txt"},
        {"CP437 from Unix", "\x8etest1.txt", 3, L"oem:\u008etest1.txt"},
        {"UTF-8 from Unix", "st\xc3\xa9t1.txt", 3, L"utf8:st\u00c3\u00a9t1.txt"},
        {"UTF-8 bytes from Windows", "st\xc3\xa9t1.txt", 2, L"oem:st\u00c3\u00a9t1.txt"},
    };
    const std::string solid = ReadWhole(ArchivePath("rar3-solid.rar"));
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The new name has as many bytes as stest1.txt, and host 2 or 3 is written into that
        // entry's header.
        const std::string archive = RenameRar4Entry(solid, "stest1.txt", c.stored, c.host);
        // An unchanged archive would mean stest1.txt was not found, and the case would prove
        // nothing.
        ASSERT_NE(archive, solid);
        auto reader = OpenLibarchiveReader(MemoryVolumes({archive}, {"NAMES.RAR"}), TaggingDecoder);
        EXPECT_EQ(ReadAll(*reader), (std::vector<ReadEntry>{{Narrow(c.name), 2048}, {"utf8:stest2.txt", 2048}}));
    }
}

TEST(LibarchiveReader, AMethodWithoutDecoderFailsItsEntryAlone)
{
    // Method 6 is set on data written as they are; the reader has no decoder for it and must fail
    // this entry alone.
    const std::string zip =
        MakeZip({{.name = "implode.bin", .data = "not imploded", .method = 6}, {.name = "next.txt", .data = "next"}});
    auto reader = OpenLibarchiveReader(MemoryVolumes({zip}, {"OLD.ZIP"}), TaggingDecoder);
    ArchiveEntry entry;
    ASSERT_TRUE(reader->NextEntry(entry));
    const void* data = nullptr;
    std::size_t size = 0;
    try {
        // The failure must come from the first NextBlock, since NextEntry for this entry has
        // already succeeded.
        reader->NextBlock(data, size);
        ADD_FAILURE() << "read";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::Unsupported);
        EXPECT_EQ(error.detail(), "Implode");
    }
    std::optional<ArchiveError> failure;
    // After the failure the reader moves on: next.txt yields its 4 bytes, and nothing more is
    // thrown.
    EXPECT_EQ(ReadUntilFailure(*reader, failure), (std::vector<ReadEntry>{{"oem:next.txt", 4}}));
    EXPECT_FALSE(failure);
}

TEST(LibarchiveReader, ACutArchiveEndsEarly)
{
    std::string text;
    // 20000 numbers of up to five digits, each followed by a space; this is far larger than
    // first.txt and the directory, so a cut at two thirds falls inside big.txt's data.
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i * 7919 % 10007) + " ";
    const std::string zip = MakeZip({{.name = "first.txt", .data = "whole"}, {.name = "big.txt", .data = text}});
    struct CutCase {
        std::string label;
        std::string archive;
    };
    const CutCase cases[] = {
        {"ZIP", zip},
        {"RAR 4", ReadWhole(ArchivePath("test_read_format_rar_compress_best.rar"))},
        {"RAR 5", ReadWhole(ArchivePath("test_read_format_rar5_compressed.rar"))},
        // Its list of entries lies at its end, behind an LZMA-packed header.
        {"7z", ReadWhole(ArchivePath("test_read_format_7zip_bcj2_lzma2_1.7z"))},
        {"CAB", ReadWhole(ArchivePath("test_read_format_cab_3.cab"))},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_GT(c.archive.size(), 100u);
        // Keeps two thirds: an archive of 3000 bytes is cut to 2000.
        const std::string cut = c.archive.substr(0, c.archive.size() * 2 / 3);
        std::optional<ArchiveError> failure;
        // Opening is inside the try as well, since the failure may come while the reader opens the
        // cut archive, before any entry is read.
        try {
            auto reader = OpenLibarchiveReader(MemoryVolumes({cut}, {"CUT"}), TaggingDecoder);
            ReadUntilFailure(*reader, failure);
        } catch (const ArchiveError& error) {
            failure = error;
        }
        ASSERT_TRUE(failure);
        // Every format must report the cut as an early end rather than damage; the detail is
        // printed when it does not.
        EXPECT_EQ(failure->kind(), ArchiveError::Kind::EndsEarly) << failure->detail();
    }
}

TEST(LibarchiveFailure, NamesTheMethodAndTellsTheEndFromDamage)
{
    using Kind = ArchiveError::Kind;
    struct FailureCase {
        std::string message;
        bool endReached;
        Kind kind;
        std::string detail;
    };
    // Method numbers and codec IDs are named where known and otherwise given as "method 77" or
    // "codec 4F71199". An encryption message becomes Encrypted with the message kept. endReached
    // alone turns a message into EndsEarly, where an empty message stays empty; a damaged one with
    // no message gets "no reason given".
    const FailureCase cases[] = {
        {"Unsupported ZIP compression method (9: deflation-64-bit)", false, Kind::Unsupported, "Deflate64"},
        {"Unsupported ZIP compression method (97: wav-pack)", false, Kind::Unsupported, "WavPack"},
        {"Unsupported ZIP compression method (77: unknown)", false, Kind::Unsupported, "method 77"},
        {"Unsupported compression method for RAR file (RAR 2.0)", false, Kind::Unsupported, "RAR 2.0"},
        {"Unsupported CAB compression : Quantum", false, Kind::Unsupported, "Quantum"},
        {"Unknown codec ID: A", false, Kind::Unsupported, "ARM64"},
        {"Unexpected codec ID: 3030805", false, Kind::Unsupported, "SPARC"},
        {"Unknown codec ID: 4F71199", false, Kind::Unsupported, "codec 4F71199"},
        {"The file content is encrypted, but currently not supported", false, Kind::Encrypted,
         "The file content is encrypted, but currently not supported"},
        {"Truncated RAR file data", true, Kind::EndsEarly, "Truncated RAR file data"},
        {"", true, Kind::EndsEarly, ""},
        {"Truncated RAR file data", false, Kind::Damaged, "Truncated RAR file data"},
        {"File CRC error", false, Kind::Damaged, "File CRC error"},
        {"", false, Kind::Damaged, "no reason given"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.message);
        const ArchiveError failure = LibarchiveFailure(c.message, c.endReached);
        EXPECT_EQ(failure.kind(), c.kind);
        EXPECT_EQ(failure.detail(), c.detail);
    }
}
