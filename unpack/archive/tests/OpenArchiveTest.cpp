// Which reader an archive goes to, by its content: the real RAR samples of every version,
// libarchive's test archives, ACE archives of our test writer, and programs with or
// without an ACE archive behind them.
#include <gtest/gtest.h>

#include "AceTestData.h"
#include "AceTestEncoder.h"
#include "ArchiveMaker.h"
#include "MemoryVolumes.h"
#include "OpenArchive.h"

using namespace orbelin;
using namespace orbelin::test;

namespace {

// Joins the folder that the TEST_ARCHIVE_FOLDER macro names with the sample's file name.
std::string ArchivePath(const std::string& name) { return std::string(TEST_ARCHIVE_FOLDER) + "/" + name; }

// Writes the archive with the ACE test writer and returns the bytes of one of its volumes as a
// string; at() throws when the archive has fewer volumes than volume + 1.
std::string Ace(acetest::Archive archive, std::size_t volume = 0)
{
    const std::vector<acetest::Bytes> volumes = acetest::WriteArchive(archive);
    return std::string(volumes.at(volume).begin(), volumes.at(volume).end());
}

// Builds an archive with one entry, README.TXT, of 3000 generated bytes; a programSize above 0
// puts a program of that many bytes in front of the archive, with "MZ" as its first two bytes.
acetest::Archive AceOf(std::size_t programSize = 0, std::size_t volumeSize = 0)
{
    acetest::Archive archive;
    archive.entries = {acetest::File("README.TXT", acetest::data::Noise(3000, 1))};
    // A programSize of 1 would make programSize - 2 wrap around, so a program needs at least the
    // two bytes of MZ.
    if (programSize > 0)
        archive.program = acetest::data::Join({{'M', 'Z'}, acetest::data::Noise(programSize - 2, 2)});
    archive.volumeSize = volumeSize;
    return archive;
}

// A program of size bytes that holds only "MZ" and filler, with no archive behind it; size must be
// at least 2.
std::string Program(std::size_t size) { return "MZ" + std::string(size - 2, '\x90'); }

// Each case takes the same path as opening an archive: ArchiveHead reads the first bytes, then
// ChooseArchiveReader picks the reader and IdentifyArchive the format and volume flag, both from
// that head alone. RAR 1.5 and 2.x go to OwnRar and RAR 3 and later to libarchive. An ACE archive
// 600 KB into a program lies past the head, so it comes out Unknown.
TEST(ChooseArchiveReader, ByTheFirstBytes)
{
    using Kind = ArchiveReaderKind;
    struct ChoiceCase {
        std::string what;
        std::string bytes;
        Kind kind;
        ArchiveFormat format;
        bool volume = false;
    };
    const ChoiceCase cases[] = {
        // Real archives of RAR 1.5 to 3.
        {"RAR 2.x, compressed", ReadWhole(ArchivePath("rar2-unix-owner.rar")), Kind::OwnRar, ArchiveFormat::Rar4},
        {"RAR 2.02, stored, with comments", ReadWhole(ArchivePath("rar202-comment-nopsw.rar")), Kind::OwnRar,
         ArchiveFormat::Rar4},
        {"RAR 1.5", ReadWhole(ArchivePath("rar15-comment.rar")), Kind::OwnRar, ArchiveFormat::Rar4},
        {"RAR 3, solid", ReadWhole(ArchivePath("rar3-solid.rar")), Kind::Libarchive, ArchiveFormat::Rar4},
        {"RAR 3, stored only (version 20)", ReadWhole(ArchivePath("rar3-vols.part1.rar")), Kind::Libarchive,
         ArchiveFormat::Rar4, true},
        {"RAR 4", ReadWhole(ArchivePath("test_read_format_rar_windows.rar")), Kind::Libarchive, ArchiveFormat::Rar4},
        {"RAR 5", ReadWhole(ArchivePath("test_read_format_rar5_compressed.rar")), Kind::Libarchive,
         ArchiveFormat::Rar5},
        {"7z", ReadWhole(ArchivePath("test_read_format_7zip_copy.7z")), Kind::Libarchive, ArchiveFormat::SevenZip},
        {"ZIP", MakeZip({{.name = "a.txt", .data = "a"}}), Kind::Libarchive, ArchiveFormat::Zip},
        // ACE, also behind a self-extractor's program, found up to 512 KB in.
        {"ACE", Ace(AceOf()), Kind::Ace, ArchiveFormat::Ace},
        {"ACE, the first of a set", Ace(AceOf(0, 1500)), Kind::Ace, ArchiveFormat::Ace, true},
        {"ACE behind a program of 70 KB", Ace(AceOf(70000)), Kind::Ace, ArchiveFormat::Ace},
        {"ACE behind a program of 500 KB", Ace(AceOf(500000)), Kind::Ace, ArchiveFormat::Ace},
        {"ACE, a set, behind a program", Ace(AceOf(70000, 80000)), Kind::Ace, ArchiveFormat::Ace, true},
        {"ACE behind a program of 600 KB", Ace(AceOf(600000)), Kind::Libarchive, ArchiveFormat::Unknown},
        {"a program alone", Program(800000), Kind::Libarchive, ArchiveFormat::Unknown},
        {"nothing", "", Kind::Libarchive, ArchiveFormat::Unknown},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the "nothing" case may be empty, so a sample that reads as empty fails here instead
        // of being judged.
        ASSERT_FALSE(c.bytes.empty() && c.what != "nothing");
        MemorySource source(c.bytes);
        const std::string head = ArchiveHead(source);
        EXPECT_EQ(ChooseArchiveReader(head), c.kind);
        const ArchiveSignature signature = IdentifyArchive(head);
        EXPECT_EQ(signature.format, c.format);
        EXPECT_EQ(signature.volume, c.volume);
    }
}

// Only a program's first bytes are read past 64 KB, and never past 576 KB.
TEST(ArchiveHead, ReadsFurtherOnlyIntoPrograms)
{
    const std::string zip = MakeZip({{.name = "big.bin", .data = std::string(1 << 20, 'z')}});
    MemorySource zipSource(zip);
    // A ZIP is no program, so its head stops at 64 KB although the file holds 1 MB.
    EXPECT_EQ(ArchiveHead(zipSource).size(), 64u * 1024);
    MemorySource program(Program(1 << 20));
    // A 1 MB program is read to 524288 + 7 + 4 + 65535 = 589834 bytes.
    EXPECT_EQ(ArchiveHead(program).size(), 512u * 1024 + 7 + 4 + 0xFFFF);
    MemorySource small(Program(1000));
    // A program shorter than that limit comes back whole: 1000 bytes.
    EXPECT_EQ(ArchiveHead(small).size(), 1000u);
}

} // namespace
