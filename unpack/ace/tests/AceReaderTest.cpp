/*
 * Tests AceReader against archives that the test writer builds from described cases, covering each
 * compression mode, solid archives, volume sets, self-extractors and encryption. Beyond round
 * trips, the tests flip or cut bytes, remove volumes and refuse large dictionaries, always
 * expecting either the right bytes or an ArchiveError. A replaced global operator new records the
 * largest allocation, so a test can prove that a refused dictionary was never allocated. The last
 * group checks fixed worked examples: CRCs, code building, a small archive, and the DELTA and EXE
 * filters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <random>

#include "AceBits.h"
#include "AceDecoder.h"
#include "AceHeaders.h"
#include "AceReader.h"
#include "AceTestData.h"
#include "AceTestEncoder.h"
#include "AceWorkedExample.h"
#include "MemoryVolumes.h"

using namespace orbelin;
using namespace acetest;
using namespace acetest::data;

// The largest allocation since it was last set to 0: the refused dictionary must not have been
// allocated. (GCC takes the malloc and free of the replaced operators for a mismatch.)
static std::size_t largestAllocation = 0;
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    // Every allocation in the test binary passes through here; a test resets largestAllocation to
    // 0 just before the call it measures.
    largestAllocation = std::max(largestAllocation, size);
    // A request for 0 bytes asks malloc for 1, so the pointer returned is a real allocation.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string VolumeName(unsigned index)
{
    // Index 1 is TEST.C00, 2 is TEST.C01, and 11 is TEST.C10, matching the naming in the reader's
    // header.
    if (index == 0)
        return "TEST.ACE";
    const unsigned n = index - 1;
    return "TEST.C" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

VolumeOpener OpenerFor(const std::vector<Bytes>& volumes)
{
    // The lambda holds volumes by reference, so the vector must outlive the reader; a missing
    // index throws MissingVolume named as a volume file would be.
    return [&volumes](unsigned index) -> std::unique_ptr<ByteSource> {
        if (index >= volumes.size())
            throw ArchiveError(ArchiveError::Kind::MissingVolume, VolumeName(index));
        // Each open gives a fresh in-memory source over a copy of the volume's bytes.
        return std::make_unique<test::MemorySource>(std::string(volumes[index].begin(), volumes[index].end()));
    };
}

// A stand-in for the OEM code page: bytes above 127 become U+0100 and up, so that a test sees
// the bytes came through; 0xFF is a byte the stand-in cannot convert.
std::optional<std::wstring> DecodeName(const std::string& bytes, NameCoding coding)
{
    // Only the OEM coding is given a result; any other coding yields no name.
    if (coding != NameCoding::Oem)
        return std::nullopt;
    std::wstring name;
    for (unsigned char c : bytes) {
        if (c == 0xFF)
            return std::nullopt;
        // 0x84, for example, becomes U+0184, which can be told apart from any ASCII character.
        name += wchar_t(c < 0x80 ? c : 0x100 + c);
    }
    return name;
}

struct Unpacked {
    ArchiveEntry entry;
    Bytes data;
};

// Every entry, and the data of those that are not password-protected (or of those `wanted`
// names when given).
std::vector<Unpacked> ReadAll(const std::vector<Bytes>& volumes,
                              const std::function<bool(std::size_t)>& wanted = nullptr)
{
    // Reads every entry in order; an entry's data are gathered only if it is not encrypted and
    // wanted accepts its index, which is out.size() at that point.
    AceReader reader(OpenerFor(volumes), DecodeName);
    std::vector<Unpacked> out;
    ArchiveEntry entry;
    while (reader.NextEntry(entry)) {
        Unpacked unpacked{entry, {}};
        if (!entry.encrypted && (!wanted || wanted(out.size()))) {
            const void* data;
            std::size_t size;
            while (reader.NextBlock(data, size))
                unpacked.data.insert(unpacked.data.end(), static_cast<const std::uint8_t*>(data),
                                     static_cast<const std::uint8_t*>(data) + size);
        }
        out.push_back(std::move(unpacked));
    }
    // After the last entry the reader must have consumed every byte of every volume, so BytesRead
    // must equal their total size.
    std::uint64_t total = 0;
    for (const Bytes& volume : volumes)
        total += volume.size();
    EXPECT_EQ(reader.BytesRead(), total);
    return out;
}

// Only for names without 0xFF: for those the optional is empty and cannot be dereferenced.
std::wstring Wide(const std::string& name) { return *DecodeName(name, NameCoding::Oem); }

// What the reader must give for the archive the writer was given.
void ExpectEntries(const acetest::Archive& archive, const std::vector<Unpacked>& got)
{
    ASSERT_EQ(got.size(), archive.entries.size());
    // Mirrors the reader's chain rule: in a solid archive, every file after an encrypted entry is
    // listed as encrypted, and folders are not.
    bool chainEncrypted = false;
    for (std::size_t n = 0; n < got.size(); ++n) {
        const acetest::Entry& want = archive.entries[n];
        SCOPED_TRACE(want.name);
        const bool encrypted = want.encrypted || (archive.solid && chainEncrypted && !want.folder);
        chainEncrypted = chainEncrypted || want.encrypted;
        EXPECT_EQ(got[n].entry.name, Wide(want.name));
        std::string shown = want.name;
        // The names here are printable ASCII apart from bytes of 0x80 and up, so replacing only
        // those gives NameForShow's result.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '?';
        EXPECT_EQ(got[n].entry.nameForShow, shown);
        EXPECT_EQ(got[n].entry.kind, want.folder ? ArchiveEntry::Kind::Folder : ArchiveEntry::Kind::File);
        EXPECT_EQ(got[n].entry.encrypted, encrypted);
        if (!want.folder) {
            EXPECT_EQ(got[n].entry.size, want.data.size());
        }
        // Data are compared only for files that were read, which ReadAll does for every entry that
        // is not encrypted.
        if (!encrypted && !want.folder) {
            EXPECT_EQ(got[n].data.size(), want.data.size());
            EXPECT_TRUE(got[n].data == want.data) << "data differ";
        }
    }
}

// Copies of earlier bytes at distances of every class (1 to 4 MB) and lengths past the
// longest match.
Bytes FarCopies()
{
    Bytes out = Noise(64, 1);
    std::mt19937 random(7);
    for (unsigned bits = 0; bits <= 22; ++bits) {
        // 1, 2, then the low quarter of each class: stored distances of `bits` bits.
        const std::size_t distance =
            bits < 2 ? bits + 1 : (std::size_t(1) << (bits - 1)) + 1 + random() % (1u << (bits - 2));
        // The filler is at least the distance long, so each copy repeats bytes from this round's
        // noise.
        const Bytes filler = Noise(std::max<std::size_t>(distance, 300), bits + 100);
        out.insert(out.end(), filler.begin(), filler.end());
        // The three copies run back to back at one distance, each continuing from where the last
        // ended.
        for (const std::size_t length : {2u, 5u, 300u})
            for (std::size_t k = 0; k < length; ++k)
                out.push_back(out[out.size() - distance]);
        // Nine noise bytes end the repeats before the next class.
        const Bytes gap = Noise(9, bits + 200);
        out.insert(out.end(), gap.begin(), gap.end());
    }
    return out;
}

// Records whose fields repeat at four distances in a random order: the last four distances.
Bytes Records(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    const std::size_t distances[] = {40, 700, 9000, 23};
    // 10000 leading noise bytes give the largest distance, 9000, something to copy from.
    Bytes out = Noise(10000, seed);
    while (out.size() < size) {
        const std::size_t distance = distances[random() % 4];
        // Each repeat is 2 to 13 bytes, and one random byte follows it to end the match.
        const std::size_t length = 2 + random() % 12;
        for (std::size_t k = 0; k < length; ++k)
            out.push_back(out[out.size() - distance]);
        out.push_back(std::uint8_t(random()));
    }
    out.resize(size);
    return out;
}

struct Case {
    // The name doubles as the key that Named looks a case up by, through a prefix of it.
    const char* name;
    std::function<acetest::Archive()> make;
};

acetest::Archive Of(std::vector<acetest::Entry> entries)
{
    acetest::Archive archive;
    archive.entries = std::move(entries);
    return archive;
}

const std::vector<Case>& Cases()
{
    // Built once; each make() call builds a new Archive, so a test can write one archive and
    // compare against another.
    static const std::vector<Case> cases = {
        {"stored entries, folders, empty files, OEM names",
         [] {
             acetest::Archive a =
                 Of({Folder("GAMES"), File("GAMES\\README.TXT", Text(3000, 1), Method::Stored),
                     File("GAMES\\EMPTY.DAT", {}, Method::Stored), File("GAMES\\EMPTY2.DAT", {}, Method::Lz77),
                     File("GAMES\\\x84\x94\x81.TXT", Text(10, 2), Method::Stored)});
             a.entries[1].attributes = 0x21;
             return a;
         }},
        {"ACE 1.0 LZ77, text, a 1 KB dictionary",
         [] {
             acetest::Archive a = Of({File("TEXT.TXT", Text(200000, 3), Method::Lz77)});
             // 10 bits is the 1 KB dictionary that the case's name gives.
             a.entries[0].dictionaryBits = 10;
             return a;
         }},
        {"ACE 1.0 LZ77, every distance class and the longest matches",
         [] {
             acetest::Archive a = Of({File("FAR.BIN", FarCopies(), Method::Lz77)});
             // 22 bits is the 4 MB dictionary that the largest distance class needs.
             a.entries[0].dictionaryBits = 22;
             a.options.repeats = false;
             return a;
         }},
        {"the last four distances, in codes that change every 300 symbols",
         [] {
             acetest::Archive a = Of({File("RECORDS.DAT", Records(120000, 4), Method::Lz77),
                                      File("TINY", {'x'}, Method::Lz77), File("NOISE", Noise(3000, 5), Method::Lz77)});
             a.options.blockSymbols = 300;
             a.options.extraWidths = 7;
             return a;
         }},
        {"width counts a reader clamps, no short matches",
         [] {
             acetest::Archive a = Of({File("TEXT.TXT", Text(30000, 6))});
             a.options.clampWidthCount = true;
             a.options.shortMatches = false;
             return a;
         }},
        {"EXE: 16- and 32-bit calls, chunks that leave a call to the next",
         [] {
             // Chunks that end 2 bytes into a call: the call goes on in the next chunk.
             const Bytes nops(8, 0x90);
             const Bytes first = Join({Machine(20000, 7), nops, {0xE8, 0x10}});
             const Bytes second = Join({{0x20, 0x30, 0x40}, Machine(15000, 8), nops, {0xE9, 0x77}});
             const Bytes third = Join({{0x01, 0x02}, Machine(30000, 9)});
             return Of({File("PROG.EXE", Join({first, second, third}), Method::Blocked,
                             {Exe(first.size(), 1), Exe(second.size(), 0), Mode(0, 1000), Exe(9003, 0), Exe(7, 1),
                              Exe(10004, 1), Exe(0, 1)}),
                        File("TAIL.EXE", Machine(3000, 10), Method::Blocked, {Mode(0, 1000), Exe(0, 1)})});
         }},
        {"DELTA: record sizes 2 and 4, short last blocks, a change within a block",
         [] {
             const Bytes samples = Audio(20000, 2, 2, 9);
             return Of({File("SAMPLES.RAW", samples, Method::Blocked,
                             {Mode(0, 1000), Delta(30000, 4, 4096), Delta(20000, 2, 6000, 1500), Mode(0, 3000),
                              Delta(0, 2, 131070)})});
         }},
        {"SOUND: modes 3 to 6, silence, the same mode announced again",
         [] {
             // A segment for the mode already in use, announced again in the stream; the PIC case
             // does the same.
             acetest::Segment again = Mode(4, 8000);
             again.announce = true;
             return Of({File("MONO8.RAW", Audio(24000, 1, 1, 10), Method::Blocked, {Mode(3, 0)}),
                        File("MONO16.RAW", Audio(12000, 1, 2, 11), Method::Blocked,
                             {Mode(4, 16000), again, Mode(4, 0)}),
                        File("STEREO.RAW", Audio(12000, 2, 2, 12), Method::Blocked, {Mode(5, 24000), Mode(6, 0)}),
                        File("NOISE.RAW", Noise(8000, 13), Method::Blocked, {Mode(6, 0)})});
         }},
        {"PIC: 1, 3 and 4 planes, rows not a multiple of the planes, a cut last row",
         [] {
             acetest::Segment again = Pic(3000, 300, 3);
             again.announce = true;
             return Of({File("GRAY.PIC", Picture(200, 60, 14), Method::Blocked, {Pic(0, 200, 1)}),
                        File("RGB.PIC", Picture(300, 40, 15), Method::Blocked,
                             {Pic(6000, 300, 3), again, Pic(0, 300, 3)}),
                        File("ODD.PIC", Picture(101, 30, 16), Method::Blocked, {Pic(0, 101, 4)}),
                        File("CUT.PIC", Picture(64, 10, 17), Method::Blocked, {Pic(0, 48, 2)})});
         }},
        {"one entry through every mode",
         [] {
             const Bytes data = Join({Text(10000, 18), Machine(10000, 19), Audio(2500, 2, 2, 20), Audio(4000, 1, 2, 21),
                                      Picture(120, 50, 22), Audio(2000, 1, 1, 23), Text(5000, 24)});
             return Of({File("MIXED.DAT", data, Method::Blocked,
                             {Mode(0, 10000), Exe(10000, 1), Delta(10000, 4, 2000), Mode(4, 8000), Pic(6000, 120, 3),
                              Mode(3, 2000), Mode(0, 0)})});
         }},
        {"solid: entries that refer to the ones before, stored among them, a growing dictionary",
         [] {
             const Bytes text = Text(40000, 25);
             acetest::Archive a =
                 Of({File("A.TXT", text), File("B.BIN", Noise(5000, 26), Method::Stored),
                     File("C.TXT", Join({Text(1000, 27), text}), Method::Lz77), Folder("SUB"),
                     File("SUB\\D.WAV", Audio(5000, 1, 2, 28), Method::Blocked, {Mode(4, 0)}),
                     File("SUB\\E.EXE", Join({Machine(20000, 29), text}), Method::Blocked, {Exe(20000, 1), Mode(0, 0)}),
                     File("F.TXT", Join({text, Noise(2000, 30), text}))});
             // Entry 0 starts with a 1 KB dictionary and entry 6 asks for 1 MB, so the dictionary
             // grows across the solid chain.
             a.entries[0].dictionaryBits = 10;
             a.entries[6].dictionaryBits = 20;
             a.solid = true;
             return a;
         }},
        {"a volume set with entries across volumes",
         [] {
             acetest::Archive a =
                 Of({File("ONE.TXT", Text(60000, 31)), File("TWO.BIN", Noise(40000, 32), Method::Stored),
                     File("THREE.TXT", Text(3000, 33)),
                     File("FOUR.EXE", Machine(50000, 34), Method::Blocked, {Exe(0, 1)})});
             // Volumes of 20000 bytes, small enough for entries to run on into later volumes.
             a.volumeSize = 20000;
             return a;
         }},
        {"a solid volume set",
         [] {
             const Bytes text = Text(50000, 35);
             acetest::Archive a = Of({File("ONE.TXT", text), File("TWO.TXT", Join({Noise(100, 36), text}))});
             // A solid set whose second entry copies the first one's text across volume
             // boundaries.
             a.volumeSize = 9000;
             a.solid = true;
             return a;
         }},
        {"behind a self-extractor, with comments, an advert, NT security data, 64-bit headers and a recovery record",
         [] {
             acetest::Archive a =
                 Of({File("INSTALL.TXT", Text(5000, 37)), File("SETUP.EXE", Machine(5000, 38), Method::Lz77)});
             // The program holds a "**ACE**" marker of its own ahead of the real main header, and
             // the archive's start must still be found.
             a.program = Join({Noise(20000, 39), {'*', '*', 'A', 'C', 'E', '*', '*', 0, 0}, Noise(3000, 40)});
             a.comment = "Installation archive\r\n";
             a.advert = "*UNREGISTERED VERSION*";
             a.entries[0].comment = "read me first";
             a.entries[1].security = Noise(40, 41);
             a.sizes64 = true;
             a.recovery = true;
             a.host = 2;
             return a;
         }},
        {"password-protected entries among others",
         [] {
             acetest::Archive a =
                 Of({File("OPEN.TXT", Text(2000, 42)), File("SECRET.TXT", Text(3000, 43)),
                     File("SECRET.BIN", Noise(100, 44), Method::Stored), File("OPEN2.TXT", Text(2000, 45))});
             // Two encrypted entries between two open ones; ReadAll reads the open ones around
             // them.
             a.entries[1].encrypted = a.entries[2].encrypted = true;
             return a;
         }},
        {"a password-protected entry in a solid archive",
         [] {
             acetest::Archive a = Of({File("OPEN.TXT", Text(2000, 46)), File("SECRET.TXT", Text(3000, 47)),
                                      Folder("DIR"), File("LATER.TXT", Text(2000, 48))});
             // A solid chain with an encrypted link: LATER.TXT must list as encrypted while the
             // folder DIR must not.
             a.entries[1].encrypted = true;
             a.solid = true;
             return a;
         }},
    };
    return cases;
}

const Case& Named(const std::string& start)
{
    // rfind(start, 0) == 0 is a prefix test; the first case in list order wins, and an unknown
    // prefix throws.
    for (const Case& c : Cases())
        if (std::string(c.name).rfind(start, 0) == 0)
            return c;
    throw std::logic_error("no case " + start);
}

std::vector<Bytes> Write(const Case& c, acetest::Coverage* coverage = nullptr)
{
    acetest::Archive archive = c.make();
    // coverage, when given, collects which symbols, modes and cases the writer produced.
    archive.options.coverage = coverage;
    return acetest::WriteArchive(archive);
}

} // namespace

TEST(AceReader, UnpacksWhatTheTestWriterWrote)
{
    acetest::Coverage coverage;
    // One Coverage is shared by all the cases, so the checks after the loop concern the whole set
    // of cases.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Bytes> volumes = Write(c, &coverage);
        // An ArchiveError becomes a failure for this case alone, so the remaining cases still run.
        try {
            ExpectEntries(c.make(), ReadAll(volumes));
        } catch (const ArchiveError& error) {
            ADD_FAILURE() << "ArchiveError " << int(error.kind()) << " '" << error.detail() << "'";
        }
    }
    // The cases reach every symbol and mode of the format.
    for (unsigned symbol = 256; symbol < 284; ++symbol)
        EXPECT_GT(coverage.mainSymbols[symbol], 0u) << "main symbol " << symbol;
    EXPECT_GT(coverage.lengthSymbols[0], 0u);
    EXPECT_GT(coverage.lengthSymbols[254], 0u);
    for (unsigned mode = 0; mode < 8; ++mode)
        EXPECT_GT(coverage.modeInstructions[mode], 0u) << "mode " << mode;
    for (unsigned code = 0; code < 3; ++code)
        EXPECT_GT(coverage.soundCodes[code], 0u) << "SOUND code " << code;
    EXPECT_GT(coverage.soundZeroRuns, 0u);
    for (unsigned filter = 0; filter < 3; ++filter)
        EXPECT_GT(coverage.picFilters[filter], 0u) << "PIC filter " << filter;
    EXPECT_GT(coverage.exeCarried, 0u);
    EXPECT_GT(coverage.earlyChanges, 0u);
}

TEST(AceReader, SkippedEntriesOfASolidArchiveStillFeedTheOnesAfter)
{
    const Case& solid = Named("solid:");
    const std::vector<Bytes> volumes = Write(solid);
    // Only C.TXT (index 2) and F.TXT (index 6) are read; both copy A.TXT's text, so they decode
    // right only if the skipped entries still fed the window.
    const std::vector<Unpacked> got = ReadAll(volumes, [](std::size_t n) { return n == 2 || n == 6; });
    const acetest::Archive archive = solid.make();
    EXPECT_TRUE(got[2].data == archive.entries[2].data);
    EXPECT_TRUE(got[6].data == archive.entries[6].data);
}

// Every byte changed, one at a time: the reader unpacks the right bytes (the change hit bits
// it does not use) or fails with an ArchiveError, never with wrong bytes as a success.
TEST(AceReader, DamagedArchivesFail)
{
    for (const char* name : {"ACE 1.0 LZ77, text", "the last four", "EXE:", "DELTA:", "SOUND:", "PIC:", "one entry",
                             "solid:", "a volume set"}) {
        const Case& c = Named(name);
        SCOPED_TRACE(c.name);
        const acetest::Archive archive = c.make();
        const std::vector<Bytes> clean = Write(c);
        std::vector<Bytes> volumes = clean;
        const std::size_t size = volumes[0].size();
        // About 150 positions across the first volume, each flipped by XOR 0x41 and restored
        // afterwards.
        const std::size_t step = std::max<std::size_t>(1, size / 150);
        for (std::size_t at = 0; at < size; at += step) {
            volumes[0][at] ^= 0x41;
            try {
                // Either the entries all match, or an ArchiveError is thrown; wrong bytes
                // delivered as a success fail through ExpectEntries' expectations.
                ExpectEntries(archive, ReadAll(volumes));
            } catch (const ArchiveError&) {
            }
            volumes[0][at] ^= 0x41;
        }
    }
    // A byte of an entry's data: its CRC, or its stream, fails and says which.
    std::vector<Bytes> volumes = Write(Named("ACE 1.0 LZ77, text"));
    // The middle byte lies in the entry's packed data, so either the stream or the CRC check must
    // fail.
    volumes[0][volumes[0].size() / 2] ^= 0x10;
    try {
        ReadAll(volumes);
        ADD_FAILURE() << "damaged data unpacked";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::Damaged);
        EXPECT_TRUE(error.detail() == "CRC error" || error.detail() == "damaged data") << error.detail();
    }
}

TEST(AceReader, AFailedEntryFailsAgainAndTheNextOneStillReads)
{
    acetest::Archive archive = Of({File("FIRST.TXT", Text(20000, 53)), File("SECOND.TXT", Text(5000, 54))});
    std::vector<Bytes> volumes = acetest::WriteArchive(archive);
    volumes[0][volumes[0].size() / 3] ^= 0x08; // within the first entry's data
    AceReader reader(OpenerFor(volumes), DecodeName);
    ArchiveEntry entry;
    ASSERT_TRUE(reader.NextEntry(entry));
    const void* data;
    std::size_t size;
    // The second attempt gets the stored failure again instead of reading on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            while (reader.NextBlock(data, size)) {
            }
            ADD_FAILURE() << "damaged data read to their end, attempt " << attempt;
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.kind(), ArchiveError::Kind::Damaged);
            EXPECT_TRUE(error.detail() == "CRC error" || error.detail() == "damaged data") << error.detail();
        }
    }
    // The damaged entry is skipped, not decoded again, so the second entry still reads whole.
    ASSERT_TRUE(reader.NextEntry(entry));
    Bytes second;
    while (reader.NextBlock(data, size))
        second.insert(second.end(), static_cast<const std::uint8_t*>(data),
                      static_cast<const std::uint8_t*>(data) + size);
    EXPECT_TRUE(second == archive.entries[1].data);
    EXPECT_FALSE(reader.NextEntry(entry));
}

TEST(AceReader, CutArchivesFail)
{
    for (const char* name : {"stored", "ACE 1.0 LZ77, text", "SOUND:", "PIC:", "solid:"}) {
        const Case& c = Named(name);
        SCOPED_TRACE(c.name);
        const acetest::Archive archive = c.make();
        const Bytes whole = Write(c)[0];
        const std::size_t step = std::max<std::size_t>(1, whole.size() / 200);
        // About 200 cut lengths, from empty up to one step short of the whole archive.
        for (std::size_t size = 0; size < whole.size(); size += step) {
            std::vector<Bytes> volumes = {Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size))};
            try {
                // A cut between two entries leaves an archive of the ones before it.
                const std::vector<Unpacked> got = ReadAll(volumes);
                // A cut archive that reads without an error must hold fewer entries, and each of
                // those must be right.
                ASSERT_LT(got.size(), archive.entries.size());
                acetest::Archive shorter = archive;
                shorter.entries.resize(got.size());
                ExpectEntries(shorter, got);
            } catch (const ArchiveError&) {
            }
        }
    }
    Bytes cut = Write(Named("ACE 1.0 LZ77, text"))[0];
    // A cut 100 bytes from the end falls inside the only entry's data, so the reader must throw
    // EndsEarly naming that entry.
    cut.resize(cut.size() - 100);
    try {
        ReadAll({cut});
        ADD_FAILURE() << "a cut archive unpacked";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::EndsEarly);
        EXPECT_EQ(error.detail(), "TEXT.TXT");
    }
}

TEST(AceReader, VolumeSetsNeedEveryVolume)
{
    std::vector<Bytes> volumes = Write(Named("a volume set"));
    ASSERT_GE(volumes.size(), 4u);
    // Removing index 2 moves volume 3 into its place, where the number check rejects it, or the
    // reader asks for a volume that is not there.
    volumes.erase(volumes.begin() + 2);
    try {
        ReadAll(volumes);
        ADD_FAILURE() << "a set without its third volume unpacked";
    } catch (const ArchiveError& error) {
        // the one after the gap is not the volume expected there, or the gap is named
        EXPECT_TRUE(error.kind() == ArchiveError::Kind::Damaged || error.kind() == ArchiveError::Kind::MissingVolume);
    }
    volumes = Write(Named("a volume set"));
    // With two volumes left, the entry that runs on asks for index 2, TEST.C01, and gets
    // MissingVolume.
    volumes.resize(2);
    try {
        ReadAll(volumes);
        ADD_FAILURE() << "a set without its end unpacked";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::MissingVolume);
        EXPECT_EQ(error.detail(), "TEST.C01");
    }
}

TEST(AceReader, RefusesADictionaryBeyondAcesLargestBeforeAllocatingIt)
{
    // Both sizes lie beyond ACE's largest dictionary.
    for (const unsigned bits : {23u, 25u}) {
        acetest::Archive archive = Of({File("BIG.DAT", Text(1000, 50), Method::Lz77)});
        archive.entries[0].dictionaryBits = bits;
        const std::vector<Bytes> volumes = acetest::WriteArchive(archive);
        AceReader reader(OpenerFor(volumes), DecodeName);
        ArchiveEntry entry;
        ASSERT_TRUE(reader.NextEntry(entry));
        const void* data;
        std::size_t size;
        // Reset just before NextBlock, so only the refusal path is measured; it must stay under 1
        // MB.
        largestAllocation = 0;
        try {
            reader.NextBlock(data, size);
            ADD_FAILURE() << "a dictionary of 2^" << bits << " bytes taken";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.kind(), ArchiveError::Kind::Unsupported);
            EXPECT_NE(error.detail().find("dictionary"), std::string::npos);
        }
        EXPECT_LT(largestAllocation, 1u << 20);
    }
}

TEST(AceReader, EncryptedEntriesAreNeverDecoded)
{
    const std::vector<Bytes> volumes = Write(Named("password-protected entries"));
    AceReader reader(OpenerFor(volumes), DecodeName);
    ArchiveEntry entry;
    // The second entry, SECRET.TXT, is the encrypted one.
    ASSERT_TRUE(reader.NextEntry(entry));
    ASSERT_TRUE(reader.NextEntry(entry));
    ASSERT_TRUE(entry.encrypted);
    const void* data;
    std::size_t size;
    try {
        // Listing succeeded; reading is what throws Encrypted, naming the entry.
        reader.NextBlock(data, size);
        ADD_FAILURE() << "encrypted data delivered";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::Encrypted);
        EXPECT_EQ(error.detail(), "SECRET.TXT");
    }
}

TEST(AceReader, NamesTheDecoderCannotConvert)
{
    // 0xFF is the byte the test's DecodeName cannot convert.
    acetest::Archive archive = Of({File("BAD\xFFNAME.TXT", Text(100, 51), Method::Stored)});
    const std::vector<Unpacked> got = ReadAll(acetest::WriteArchive(archive));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].entry.name.empty());
    EXPECT_EQ(got[0].entry.nameForShow, "BAD?NAME.TXT");
}

TEST(AceReader, FindsArchivesByTheirContent)
{
    const Bytes plain = Write(Named("ACE 1.0 LZ77, text"))[0];
    const Bytes behindProgram = Write(Named("behind a self-extractor"))[0];
    // An archive at offset 0 is found from only its first 100 bytes.
    EXPECT_EQ(AceArchiveStart(plain.data(), std::min<std::size_t>(plain.size(), 100)), 0u);
    const auto start = AceArchiveStart(behindProgram.data(), behindProgram.size());
    ASSERT_TRUE(start.has_value());
    EXPECT_GT(*start, 0u);
    // The main header's "**ACE**" signature sits 7 bytes after the start that was found.
    EXPECT_EQ(std::memcmp(behindProgram.data() + *start + 7, "**ACE**", 7), 0);
    Bytes headerDamaged = plain;
    // A flipped bit inside the main header must make the search find nothing.
    headerDamaged[20] ^= 1;
    EXPECT_FALSE(AceArchiveStart(headerDamaged.data(), headerDamaged.size()));
    const Bytes noise = Noise(5000, 52);
    EXPECT_FALSE(AceArchiveStart(noise.data(), noise.size()));
    try {
        // Noise fails at construction, with NotAnArchive, because volume 0 has no header.
        ReadAll({noise});
        ADD_FAILURE() << "noise read as an archive";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.kind(), ArchiveError::Kind::NotAnArchive);
    }
}

TEST(AceReader, DosTimesAreLocalTimes)
{
    // The machine's zone set to UTC, so that the local time is the UTC time.
    static char zone[] = "TZ=UTC0";
    // putenv keeps the pointer itself, so the string needs static storage.
    putenv(zone);
    tzset();
    // Windows time counts units of 10^7 per second from 1601; the offset is in seconds.
    constexpr std::uint64_t Ticks = 10000000, From1601To1970 = 11644473600;
    EXPECT_EQ(ace::DosTimeToWindows(0x28221885), (946782250 + From1601To1970) * Ticks);           // 2000-01-02 03:04:10
    // An out-of-range day and an out-of-range minute both give the same expected fallback time.
    EXPECT_EQ(ace::DosTimeToWindows(0x00200000), (315532800 + From1601To1970) * Ticks);           // month 1, day 0
    EXPECT_EQ(ace::DosTimeToWindows(0x28220000 | 63 << 5), (315532800 + From1601To1970) * Ticks); // minute 63
}

// The format description's worked examples, which were checked against a reader of ACE's.
TEST(AceReaderChecks, CrcsOfTheCheckTextAndAMainHeader)
{
    // The standard check string "123456789" and its expected value.
    EXPECT_EQ(ace::CrcUpdate(ace::CrcStart, "123456789", 9), 0x340BC6D9u);
    const std::uint8_t header[] = {0x00, 0x00, 0x00, 0x2A, 0x2A, 0x41, 0x43, 0x45, 0x2A, 0x2A, 0x0A, 0x0A, 0x00,
                                   0x00, 0x85, 0x18, 0x22, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(ace::CrcUpdate(ace::CrcStart, header, sizeof header), 0x7C9D7BF6u);
}

TEST(AceReaderChecks, CodesForEqualWidthsFollowTheFormatsSort)
{
    ace::CodeTable table;
    // Codes are left-aligned to maxWidth to index the table; each entry holds the width in its low
    // 4 bits and the symbol above them.
    const auto symbolOf = [&](const char* bits) {
        const unsigned width = unsigned(std::strlen(bits));
        const unsigned index = unsigned(std::strtoul(bits, nullptr, 2)) << (table.maxWidth - width);
        EXPECT_EQ(table.entries[index] & 15, width) << bits;
        return table.entries[index] >> 4;
    };
    std::uint8_t widths[284] = {};
    for (unsigned s : {97, 98, 99, 100})
        widths[s] = 3;
    widths[256] = widths[262] = 2;
    ASSERT_TRUE(ace::BuildCode(widths, 263, 11, table));
    EXPECT_EQ(symbolOf("00"), 256u);
    EXPECT_EQ(symbolOf("01"), 262u);
    EXPECT_EQ(symbolOf("100"), 100u);
    EXPECT_EQ(symbolOf("101"), 97u);
    EXPECT_EQ(symbolOf("110"), 98u);
    EXPECT_EQ(symbolOf("111"), 99u);
    // The same widths with 284 symbols instead of 263 swap the codes of symbols 256 and 262.
    ASSERT_TRUE(ace::BuildCode(widths, 284, 11, table));
    EXPECT_EQ(symbolOf("01"), 256u);
    EXPECT_EQ(symbolOf("00"), 262u);

    const std::uint8_t two[] = {1, 1, 0};
    // Two 1-bit symbols: with 3 symbols "0" decodes to symbol 1, with 2 symbols to symbol 0.
    ASSERT_TRUE(ace::BuildCode(two, 3, 11, table));
    EXPECT_EQ(symbolOf("0"), 1u);
    ASSERT_TRUE(ace::BuildCode(two, 2, 11, table));
    EXPECT_EQ(symbolOf("0"), 0u);
    const std::uint8_t tooMany[] = {1, 1, 1};
    // Three 1-bit codes do not fit in one bit, so building must fail.
    EXPECT_FALSE(ace::BuildCode(tooMany, 3, 11, table));
}

TEST(AceReaderChecks, UnpacksTheWorkedExampleArchive)
{
    const std::vector<Unpacked> got = ReadAll({WorkedExampleArchive});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry.nameForShow, "T.TXT");
    EXPECT_EQ(std::string(got[0].data.begin(), got[0].data.end()), "abcabcabcdbcd");
}

TEST(AceReaderChecks, DeltaAndExeExamples)
{
    const std::uint8_t seen[] = {0x01, 0x01, 0x01, 0x05, 0x00, 0x00};
    std::uint8_t out[6];
    std::uint8_t last = 0;
    // Record size 2 over six bytes, and last carries state between calls.
    ace::UndoDelta(seen, out, 6, 2, last);
    EXPECT_EQ(Bytes(out, out + 6), Bytes({0x01, 0x08, 0x02, 0x08, 0x03, 0x08}));

    Bytes code = {0x61, 0x62, 0xE8, 0x01, 0x02, 0x03, 0x04, 0x63, 0x64, 0x65,
                  0x66, 0x67, 0xE9, 0x10, 0x20, 0x68, 0x69, 0x6A, 0x6B};
    // Undoes the filter over a buffer that starts at offset 0; the returned stop is then passed to
    // CarryStart.
    const std::size_t stop = ace::UnfilterCalls(code.data(), code.size(), 0, 0, true);
    EXPECT_EQ(code, Bytes({0x61, 0x62, 0xE8, 0xFF, 0x01, 0x03, 0x04, 0x63, 0x64, 0x65, 0x66, 0x67, 0xE9, 0x04, 0x20,
                           0x68, 0x69, 0x6A, 0x6B}));
    EXPECT_EQ(ace::CarryStart(code.data(), code.size(), stop), code.size());
}
