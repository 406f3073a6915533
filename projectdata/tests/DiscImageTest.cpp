/*
 * Tests the disc image helpers: the volume label taken from a project file name or typed by the
 * user, the image time taken from an optional text, the Joliet name and path limits, and
 * SetImageDates, which rewrites the dates in an ISO 9660 image. For SetImageDates a small image is
 * built in memory behind the ImageBytes interface. Each date field that must change is registered
 * with its expected bytes, so the test can demand that exactly those bytes change and no others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "DiscImage.h"
#include "Error.h"

using namespace orbelin;

TEST(VolumeLabel, FromTheProjectFilesName)
{
    struct LabelCase {
        std::string projectFile;
        std::string label;
        bool changed;
    };
    const LabelCase cases[] = {
        {"demo.obq", "DEMO", false},
        {"C:\\CDs\\Game_2.obq", "GAME_2", false},
        {"/home/me/cds/Game.v2.obq", "GAME_V2", true},
        {"my demo.obq", "MY_DEMO", true},
        {"Sp\xe4t.obq", "SP_T", true},
        {"ABCDEFGHIJKLMNOP.obq", "ABCDEFGHIJKLMNOP", false},
        {"abcdefghijklmnopq.obq", "ABCDEFGHIJKLMNOP", true},
        {"D:noext", "NOEXT", false},
        {".obq", "_OBQ", true},
        {"dir\\", "CDROM", false},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.projectFile);
        const VolumeLabel label = DefaultVolumeLabel(c.projectFile);
        EXPECT_EQ(label.text, c.label);
        EXPECT_EQ(label.changed, c.changed);
    }
}

TEST(VolumeLabel, GivenByTheUserIsUpperCasedOrRefused)
{
    // A label typed by the user is only upper-cased, never repaired. A 17th character, an empty
    // text, a blank, a hyphen or a non-ASCII byte each refuse it with nullopt.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"demo", "DEMO"},
        {"Orbelin_2", "ORBELIN_2"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOPQ", std::nullopt},
        {"", std::nullopt},
        {"MY GAME", std::nullopt},
        {"a-b", std::nullopt},
        {"Sp\xe4t", std::nullopt},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        EXPECT_EQ(CheckedVolumeLabel(given), expected);
    }
}

TEST(ImageTime, SourceDateEpochOrTheFixedDefault)
{
    // A null text gives the fixed default. A given text must be plain decimal digits, with
    // 5995900799 the largest value accepted. An empty text, a sign, an exponent, a blank on either
    // side, hex, one past the limit, or a value too large for any integer each throw Error.
    EXPECT_EQ(ImageTime(nullptr), 315532800);
    EXPECT_EQ(ImageTime("0"), 0);
    EXPECT_EQ(ImageTime("1700000000"), 1700000000);
    EXPECT_EQ(ImageTime("5995900799"), 5995900799);
    for (const char* wrong : {"", "-1", "1e9", " 1", "1 ", "5995900800", "99999999999999999999", "0x10"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(ImageTime(wrong), Error);
    }
}

TEST(JolietName, WindowsReadsItAsItIs)
{
    // Non-ASCII characters are accepted. The limit is 64 UTF-16 units, and a colon, semicolon,
    // star, question mark, backslash or tab each refuse the name.
    EXPECT_EQ(JolietNameProblem(u"Sp\u00e4t \u20ac.txt"), std::nullopt);
    EXPECT_EQ(JolietNameProblem(std::u16string(64, u'n')), std::nullopt);
    EXPECT_NE(JolietNameProblem(std::u16string(65, u'n')), std::nullopt);
    for (const char16_t* wrong : {u"a:b", u"a;1", u"a*", u"a?", u"a\\b", u"a\tb"}) {
        EXPECT_NE(JolietNameProblem(wrong), std::nullopt);
    }
}

TEST(JolietPath, HoldsTwoHundredAndFortyBytesWithItsLeadingSlash)
{
    EXPECT_EQ(JolietPathProblem(239), std::nullopt);
    EXPECT_NE(JolietPathProblem(240), std::nullopt);
}

namespace {

constexpr std::size_t Sector = 2048;

// A small image in memory: a primary descriptor, the terminator, libarchive's information
// block, a path table and the root folder, whose records carry Rock Ridge time stamps in
// short and long form, one of them in a continuation area.
class MemoryImage final : public ImageBytes {
public:
    // The 22 sectors cover sectors 0 to 21, where SmallImage puts everything. The 0xEE fill makes
    // any byte nobody set stand out, and it keeps a blank image from passing as ISO.
    MemoryImage() : bytes(22 * Sector, 0xEE) {}

    void Read(std::uint64_t offset, unsigned char* out, std::size_t count) override
    {
        // A read outside the image throws Error, so a structure pointing past the end fails the
        // call rather than reading beyond the vector.
        if (offset + count > bytes.size())
            throw Error("read past the end");
        std::memcpy(out, &bytes[static_cast<std::size_t>(offset)], count);
    }
    void Write(std::uint64_t offset, const unsigned char* in, std::size_t count) override
    {
        // ASSERT_LE records a fatal failure and returns from Write without copying, so an
        // out-of-range write never touches memory.
        ASSERT_LE(offset + count, bytes.size());
        std::memcpy(&bytes[static_cast<std::size_t>(offset)], in, count);
    }

    void Put(std::size_t at, const std::vector<unsigned char>& data)
    {
        std::copy(data.begin(), data.end(), bytes.begin() + at);
    }
    void PutText(std::size_t at, const std::string& text) { std::memcpy(&bytes[at], text.data(), text.size()); }
    void Put32(std::size_t at, std::uint32_t value)
    {
        // Little-endian, the byte order ISO 9660 uses for the first half of its both-endian fields
        // and for the L-type path table location.
        Put(at, {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                 static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)});
    }
    // A date: where it lies and what it must become.
    void ExpectDate(std::size_t at, const std::vector<unsigned char>& value) { expected[at] = value; }

    std::vector<unsigned char> bytes;
    // Byte offset mapped to the bytes that must be there after SetImageDates; a later ExpectDate
    // for the same offset overwrites the earlier one.
    std::map<std::size_t, std::vector<unsigned char>> expected;
};

// 2023-11-14 22:13:20 UTC
const std::vector<unsigned char> Short = {123, 11, 14, 22, 13, 20, 0};
const std::vector<unsigned char> Long = {'2', '0', '2', '3', '1', '1', '1', '4', '2',
                                         '2', '1', '3', '2', '0', '0', '0', 0};

// A directory record at `at` with a name and a system use area; returns its size.
std::size_t PutRecord(MemoryImage& image, std::size_t at, const std::string& name,
                      const std::vector<unsigned char>& systemUse)
{
    // System use must start at an even offset, so the 33-byte fixed part plus the name gets one
    // padding byte when the name length is even. A.TXT;1 has 7 bytes and gives nameEnd 40; a
    // 1-byte name gives 34.
    const std::size_t nameEnd = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
    const std::size_t size = nameEnd + systemUse.size();
    // Zeroes the whole record first, so the recording date at offset 18 starts as zero and is then
    // registered to become Short.
    std::fill(&image.bytes[at], &image.bytes[at + size], 0);
    image.bytes[at] = static_cast<unsigned char>(size);
    image.bytes[at + 32] = static_cast<unsigned char>(name.size());
    image.PutText(at + 33, name);
    image.Put(at + nameEnd, systemUse);
    image.ExpectDate(at + 18, Short);
    return size;
}

// head, then filler bytes up to size
std::vector<unsigned char> Bytes(std::initializer_list<unsigned char> head, std::size_t size)
{
    std::vector<unsigned char> bytes(size, 0xEE);
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

MemoryImage SmallImage()
{
    MemoryImage image;
    // The primary volume descriptor sits at sector 16. Offsets 813, 830 and 864 are its creation,
    // modification and effective dates in the 17-byte text form, and offset 156 begins its root
    // directory record.
    const std::size_t pvd = 16 * Sector;
    image.bytes[pvd] = 1;
    image.PutText(pvd + 1, "CD001");
    image.Put32(pvd + 132, 10);                   // path table size
    image.Put32(pvd + 140, 19);                   // its sector
    image.PutText(pvd + 847, "0000000000000000"); // no expiration: left alone
    for (std::size_t at : {813, 830, 864})
        image.ExpectDate(pvd + at, Long);
    image.ExpectDate(pvd + 156 + 18, Short);

    // Sector 17 holds the set terminator, type 255. Sector 18 holds libarchive's information text,
    // whose 24 characters after the 5-byte INFO prefix are expected to be rewritten in place.
    image.bytes[17 * Sector] = 255;
    image.PutText(17 * Sector + 1, "CD001");
    image.PutText(18 * Sector, "INFO Sun Dec 13 08:20:37 2026\nlibarchive 3.6.2");
    image.ExpectDate(18 * Sector + 5,
                     std::vector<unsigned char>({'T', 'u', 'e', ' ', 'N', 'o', 'v', ' ', '1', '4', ' ', '2',
                                                 '2', ':', '1', '3', ':', '2', '0', ' ', '2', '0', '2', '3'}));
    image.Put(19 * Sector, {1, 0, 20, 0, 0, 0, 1, 0, 0, 0}); // the root at sector 20

    const std::size_t root = 20 * Sector;
    // The . record's system use area begins at root + 34, because its 1-byte name gives nameEnd
    // 34. The two dates registered below lie inside that area.
    const std::vector<unsigned char> self = Bytes({'S', 'P', 7, 1, 0xBE, 0xEF, 0, 'T', 'F', 19, 1, 0x06}, 26);
    std::size_t at = root;
    at += PutRecord(image, at, std::string(1, '\0'), self);
    image.ExpectDate(root + 34 + 7 + 5, Short);
    image.ExpectDate(root + 34 + 7 + 12, Short);
    image.Put32(root + 10, Sector); // the folder's size, in its "." record
    // The .. record has a 1-byte name and no system use, so it is 34 bytes long.
    at += PutRecord(image, at, std::string(1, '\1'), {});
    const std::size_t file = at;
    // The file's system use area is 50 bytes. The first 22 start with the time entry's head and
    // are filled with 0xEE, and the last 28 receive the continuation entry. With A.TXT;1 the area
    // starts at file + 40.
    std::vector<unsigned char> fileUse = Bytes({'T', 'F', 22, 1, 0x82}, 22 + 28);
    const unsigned char continuation[] = {'C', 'E', 28, 1, 21, 0, 0,  0, 0, 0, 0, 21, 8, 0,
                                          0,   0,   0,  0, 0,  8, 12, 0, 0, 0, 0, 0,  0, 12};
    std::copy(std::begin(continuation), std::end(continuation), fileUse.begin() + 22);
    at += PutRecord(image, at, "A.TXT;1", fileUse);
    image.ExpectDate(file + 40 + 5, Long);
    image.bytes[at] = 0; // the rest of the sector is empty

    // This entry lies outside every directory record, so its date changes only if SetImageDates
    // follows the file's continuation entry to it.
    const std::size_t area = 21 * Sector + 8;
    image.Put(area, {'T', 'F', 12, 1, 0x04, 1, 2, 3, 4, 5, 6, 7});
    image.ExpectDate(area + 5, Short);
    return image;
}

} // namespace

// The expected image is the original with each registered date overwritten. Every other differing
// byte is reported with its sector and offset, so a write to a wrong place fails just as a missed
// date does.
TEST(SetImageDates, EveryDateBecomesTheTimeInUtcAndNothingElseChanges)
{
    MemoryImage image = SmallImage();
    const std::vector<unsigned char> before = image.bytes;
    SetImageDates(image, 1700000000);

    std::vector<unsigned char> expected = before;
    for (const auto& [at, value] : image.expected)
        std::copy(value.begin(), value.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (image.bytes[i] != expected[i])
            ADD_FAILURE() << "byte " << i << " (sector " << i / Sector << ", " << i % Sector << ") is "
                          << int{image.bytes[i]} << ", expected " << int{expected[i]};
    }
}

TEST(SetImageDates, RefusesWhatIsNoIsoImage)
{
    MemoryImage notIso;
    // A fresh MemoryImage is all 0xEE, with no descriptor at sector 16.
    EXPECT_THROW(SetImageDates(notIso, 0), Error);

    MemoryImage noTerminator = SmallImage();
    // A second descriptor where the terminator was, and no descriptor after it.
    std::copy_n(noTerminator.bytes.begin() + 16 * Sector, Sector, noTerminator.bytes.begin() + 17 * Sector);
    noTerminator.bytes[17 * Sector] = 2;
    // Sector 18 holds the information text, not a descriptor, so the descriptor walk never meets a
    // type 255.
    EXPECT_THROW(SetImageDates(noTerminator, 0), Error);

    MemoryImage brokenRecord = SmallImage();
    // Offset 94 in the root sector is the file's record, after the 60-byte . record and the
    // 34-byte .. record.
    brokenRecord.bytes[20 * Sector + 34 + 26 + 34] = 20; // shorter than a record can be
    EXPECT_THROW(SetImageDates(brokenRecord, 0), Error);
}
