/*
 * Tests the data-file checksum and the stamp that stores it in an extractor file. The checksum
 * adds each byte as unsigned, plus the byte count, modulo 2^32, whether it is taken from a string,
 * a stdio stream or a file in a MemoryFileSystem. StampExtractor writes the checksum as four
 * little-endian bytes at ChecksumOffset and leaves every other byte as it was. ReadStampFromFile
 * and StampFromHeaderBytes read that checksum back. Failures come out as IoError carrying the path
 * and a code, and ErrorCodeOf extracts them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "IoError.h"
#include "MemoryFileSystem.h"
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

// Runs the operation on the path and returns the code of the IoError it throws, also checking that
// the error names the same path. If nothing is thrown, the test records a failure and gets 0.
int ErrorCodeOf(const std::function<void(const std::string&)>& operation, const std::string& path)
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
    // Worked case: 'a', 'b' and 'c' are 97, 98 and 99, summing to 294, and the size 3 gives 297.
    // The order of the bytes does not matter, and a trailing NUL adds only 1 through the size. A
    // single \xff gives 255 + 1 = 256, which shows the bytes are taken unsigned.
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
    // For example, 10001 bytes of 'a' give 97 × 10001 plus the size 10001, that is 98 × 10001.
    const FileCase cases[] = {
        {"", 0},
        {"abc", 297},
        {std::string(10001, 'a'), 98 * 10001},
        {std::string(200000, '\x01'), 400000},
        {std::string(200000, '\x01') + '\0', 400001},
    };
    TempFolder folder;
    MemoryFileSystem files;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string path = folder.Path("data.dat");
        WriteBytes(path, c.bytes);
        std::FILE* stream = std::fopen(path.c_str(), "rb"); // read chunk by chunk
        ASSERT_TRUE(stream);
        EXPECT_EQ(ChecksumOfStream(stream), c.checksum);
        std::fclose(stream);
        files.files["C:\\data.dat"] = c.bytes;
        EXPECT_EQ(CalcDataFileChecksum(files, "C:\\data.dat"), c.checksum);
    }
}

TEST(Checksum, MissingFileThrowsIoError)
{
    MemoryFileSystem files;
    EXPECT_EQ(ErrorCodeOf([&](const std::string& p) { CalcDataFileChecksum(files, p); }, "C:\\missing.dat"),
              ErrorFileNotFound);
}

TEST(Stamp, WritesFourBytesLittleEndianAndNothingElse)
{
    struct StampCase {
        DataFileChecksum value;
        std::string stampBytes;
    };
    // 297 is 0x00000129, so the low byte 0x29 comes first, then 0x01, then two zeros.
    const StampCase cases[] = {
        {297, std::string("\x29\x01\x00\x00", 4)},
        {256, std::string("\x00\x01\x00\x00", 4)},
        {0, std::string(4, '\0')},
        {0xA1B2C3D4, "\xD4\xC3\xB2\xA1"},
    };
    MemoryFileSystem files;
    const std::string path = "C:\\extract.lol";
    const std::string original = PatternBytes(1000);
    files.files[path] = original;
    // Stamping one copy again and again: each stamp replaces the one before.
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.value);
        StampExtractor(files, path, c.value);
        const std::string stamped = files.files.at(path);
        EXPECT_EQ(StampBytesOf(stamped), c.stampBytes);
        std::string expected = original;
        // The expected file is the original with only the four stamp bytes replaced, so its size
        // stays 1000 and nothing around the stamp moves.
        expected.replace(ChecksumOffset, 4, c.stampBytes);
        EXPECT_EQ(stamped, expected);
        EXPECT_EQ(ReadStampFromFile(files, path), c.value);
    }
}

TEST(Stamp, FileJustLongEnoughIsStamped)
{
    MemoryFileSystem files;
    const std::string path = "C:\\extract.lol";
    // With exactly ChecksumOffset + 4 bytes, the stamp's last byte is the file's last byte, and
    // stamping must not grow the file.
    files.files[path] = PatternBytes(ChecksumOffset + 4);
    StampExtractor(files, path, 297);
    EXPECT_EQ(files.files.at(path).size(), ChecksumOffset + 4u);
    EXPECT_EQ(ReadStampFromFile(files, path), 297u);
}

TEST(Stamp, RefusesWhatItCannotStampWithoutTouchingIt)
{
    MemoryFileSystem files;
    const std::string shortPath = "C:\\short.exe";
    const std::string shortBytes = PatternBytes(ChecksumOffset + 3);
    files.files[shortPath] = shortBytes;
    EXPECT_EQ(ErrorCodeOf([&](const std::string& p) { StampExtractor(files, p, 297); }, shortPath), ErrorHandleEof);
    EXPECT_EQ(ErrorCodeOf([&](const std::string& p) { ReadStampFromFile(files, p); }, shortPath), ErrorHandleEof);

    const std::string missingPath = "C:\\missing.exe";
    EXPECT_EQ(ErrorCodeOf([&](const std::string& p) { StampExtractor(files, p, 297); }, missingPath),
              ErrorFileNotFound);
    EXPECT_TRUE(files.Unchanged());
}

TEST(Stamp, HeaderBytesAreReadLittleEndianAndUnsigned)
{
    // 0x29 + 0x01 × 256 = 297. All-0xFF bytes must give 0xFFFFFFFF, which holds only if each byte
    // is read unsigned.
    const unsigned char abc[] = {0x29, 0x01, 0x00, 0x00};
    const unsigned char allOnes[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char mixed[] = {0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(StampFromHeaderBytes(abc), 297u);
    EXPECT_EQ(StampFromHeaderBytes(allOnes), 0xFFFFFFFFu);
    EXPECT_EQ(StampFromHeaderBytes(mixed), 0xA1B2C3D4u);
}

TEST(Stamp, ADataFileChangedAfterStampingNoLongerMatches)
{
    MemoryFileSystem files;
    const std::string data = "C:\\temp.tmp";
    const std::string exe = "C:\\extract.lol";
    files.files[data] = "----\r\n$\r\n----\r\n";
    files.files[exe] = PatternBytes(4096);
    StampExtractor(files, exe, CalcDataFileChecksum(files, data));
    EXPECT_EQ(ReadStampFromFile(files, exe), CalcDataFileChecksum(files, data));

    // Appending one NUL adds 0 to the byte sum and 1 to the size, so the checksum grows by exactly
    // 1 and no longer equals the stamp.
    files.files[data] = std::string("----\r\n$\r\n----\r\n\0", 16);
    EXPECT_EQ(CalcDataFileChecksum(files, data), ReadStampFromFile(files, exe) + 1);
}
