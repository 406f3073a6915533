#include <gtest/gtest.h>

#include "IoError.h"
#include "Stamp.h"
#include "TempFolder.h"

using namespace orbelin;

namespace {

// An executable stand-in whose every byte differs from its neighbours.
std::string PatternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

std::string StampBytesOf(const std::string& fileBytes) { return fileBytes.substr(ChecksumOffset, 4); }

int ErrorCodeOf(void (*operation)(const std::string&), const std::string& path)
{
    try {
        operation(path);
    } catch (const IoError& e) {
        EXPECT_EQ(e.path(), path);
        return e.code();
    }
    ADD_FAILURE() << "no error for " << path;
    return 0;
}

} // namespace

TEST(Checksum, SumsUnsignedBytesPlusTheSize)
{
    struct ChecksumCase {
        std::string bytes;
        DataFileChecksum checksum;
    };
    const ChecksumCase cases[] = {
        {"", 0},
        {"abc", 297},
        {"cba", 297},
        {std::string("abc\0", 4), 298},
        {"\xff", 256},
        {"\x80\x80", 258},
        // 2^24 bytes of 255 sum to exactly 2^32 with the size: the sum wraps to 0.
        {std::string(1u << 24, '\xff'), 0},
        {std::string(1u << 24, '\xff') + "abc", 297},
    };
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 8));
        EXPECT_EQ(ChecksumOfBytes(c.bytes), c.checksum);
    }
}

TEST(Checksum, OfAFileCoversEveryByteWhateverItsSize)
{
    struct FileCase {
        std::string bytes;
        DataFileChecksum checksum;
    };
    const FileCase cases[] = {
        {"", 0},
        {"abc", 297},
        {std::string(10001, 'a'), 98 * 10001},
        {std::string(200000, '\x01'), 400000},
        {std::string(200000, '\x01') + '\0', 400001},
    };
    TempFolder folder;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string path = folder.Path("data.dat");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(CalcDataFileChecksum(path), c.checksum);
    }
}

TEST(Checksum, MissingFileThrowsIoError)
{
    TempFolder folder;
    EXPECT_EQ(ErrorCodeOf([](const std::string& p) { CalcDataFileChecksum(p); }, folder.Path("missing.dat")),
              ErrorFileNotFound);
}

TEST(Stamp, WritesFourBytesLittleEndianAndNothingElse)
{
    struct StampCase {
        DataFileChecksum value;
        std::string stampBytes;
    };
    const StampCase cases[] = {
        {297, std::string("\x29\x01\x00\x00", 4)},
        {256, std::string("\x00\x01\x00\x00", 4)},
        {0, std::string(4, '\0')},
        {0xA1B2C3D4, "\xD4\xC3\xB2\xA1"},
    };
    TempFolder folder;
    const std::string path = folder.Path("extract.lol");
    const std::string original = PatternBytes(1000);
    WriteBytes(path, original);
    // Stamping one copy again and again: each stamp replaces the one before.
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.value);
        StampExtractor(path, c.value);
        const std::string stamped = ReadBytes(path);
        EXPECT_EQ(StampBytesOf(stamped), c.stampBytes);
        std::string expected = original;
        expected.replace(ChecksumOffset, 4, c.stampBytes);
        EXPECT_EQ(stamped, expected);
        EXPECT_EQ(ReadStampFromFile(path), c.value);
    }
}

TEST(Stamp, FileJustLongEnoughIsStamped)
{
    TempFolder folder;
    const std::string path = folder.Path("extract.lol");
    WriteBytes(path, PatternBytes(ChecksumOffset + 4));
    StampExtractor(path, 297);
    EXPECT_EQ(ReadBytes(path).size(), ChecksumOffset + 4u);
    EXPECT_EQ(ReadStampFromFile(path), 297u);
}

TEST(Stamp, RefusesWhatItCannotStampWithoutTouchingIt)
{
    TempFolder folder;
    const std::string shortPath = folder.Path("short.exe");
    const std::string shortBytes = PatternBytes(ChecksumOffset + 3);
    WriteBytes(shortPath, shortBytes);
    EXPECT_EQ(ErrorCodeOf([](const std::string& p) { StampExtractor(p, 297); }, shortPath), ErrorHandleEof);
    EXPECT_EQ(ReadBytes(shortPath), shortBytes);
    EXPECT_EQ(ErrorCodeOf([](const std::string& p) { ReadStampFromFile(p); }, shortPath), ErrorHandleEof);

    const std::string missingPath = folder.Path("missing.exe");
    EXPECT_EQ(ErrorCodeOf([](const std::string& p) { StampExtractor(p, 297); }, missingPath), ErrorFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(missingPath));
}

TEST(Stamp, HeaderBytesAreReadLittleEndianAndUnsigned)
{
    const unsigned char abc[] = {0x29, 0x01, 0x00, 0x00};
    const unsigned char allOnes[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char mixed[] = {0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(StampFromHeaderBytes(abc), 297u);
    EXPECT_EQ(StampFromHeaderBytes(allOnes), 0xFFFFFFFFu);
    EXPECT_EQ(StampFromHeaderBytes(mixed), 0xA1B2C3D4u);
}

TEST(Stamp, ADataFileChangedAfterStampingNoLongerMatches)
{
    TempFolder folder;
    const std::string data = folder.Path("temp.tmp");
    const std::string exe = folder.Path("extract.lol");
    WriteBytes(data, "----\r\n$\r\n----\r\n");
    WriteBytes(exe, PatternBytes(4096));
    StampExtractor(exe, CalcDataFileChecksum(data));
    EXPECT_EQ(ReadStampFromFile(exe), CalcDataFileChecksum(data));

    WriteBytes(data, std::string("----\r\n$\r\n----\r\n\0", 16));
    EXPECT_EQ(CalcDataFileChecksum(data), ReadStampFromFile(exe) + 1);
}
