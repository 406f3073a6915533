/*
 * Computes the data file checksum and stores or reads it as four little-endian bytes at
 * ChecksumOffset of the extractor. The sum can come from a string, a file read through FileSystem
 * or an open stream read in chunks, and all three give the same value for the same bytes.
 */
#include "Stamp.h"

#include <string>

#include "IoError.h"

namespace orbelin {

namespace {

constexpr std::size_t StampSize = 4;
constexpr std::size_t ReadChunkSize = 64 * 1024;

} // namespace

DataFileChecksum ChecksumOfBytes(std::string_view bytes)
{
    DataFileChecksum sum = 0;
    for (const unsigned char byte : bytes)
        sum += byte;
    // E.g. bytes 1, 2 and 255 sum to 258, plus the count 3, giving 261; the uint32 arithmetic
    // wraps on overflow.
    return sum + static_cast<DataFileChecksum>(bytes.size());
}

DataFileChecksum ChecksumOfStream(std::FILE* input)
{
    // Summing chunk by chunk gives the sum of the whole file: the size term adds up too.
    DataFileChecksum sum = 0;
    std::string chunk(ReadChunkSize, '\0');
    for (;;) {
        ClearLastFileErrorCode();
        const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), input);
        // A short read with no error flag is the end of the file. An empty stream reads 0 bytes
        // and returns 0.
        if (count < chunk.size() && std::ferror(input))
            throw IoError(LastFileErrorCode(), "", "cannot read");
        sum += ChecksumOfBytes(std::string_view(chunk.data(), count));
        if (count < chunk.size())
            return sum;
    }
}

DataFileChecksum CalcDataFileChecksum(FileSystem& files, const std::string& path)
{
    return ChecksumOfBytes(files.Read(path));
}

void StampExtractor(FileSystem& files, const std::string& path, DataFileChecksum value)
{
    // Low byte first: 0x12345678 is written as 78 56 34 12.
    const char bytes[StampSize] = {static_cast<char>(value), static_cast<char>(value >> 8),
                                   static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    files.Overwrite(path, ChecksumOffset, std::string(bytes, StampSize));
}

DataFileChecksum ReadStampFromFile(FileSystem& files, const std::string& path)
{
    const std::string bytes = files.Read(path);
    // The length check keeps StampFromHeaderBytes inside the string: a 659-byte file is refused, a
    // 660-byte one is read.
    if (bytes.size() < ChecksumOffset + StampSize)
        throw IoError(ErrorHandleEof, path, "too short to hold a stamp at offset " + std::to_string(ChecksumOffset));
    return StampFromHeaderBytes(reinterpret_cast<const unsigned char*>(bytes.data()) + ChecksumOffset);
}

DataFileChecksum StampFromHeaderBytes(const unsigned char* p)
{
    // Each byte is widened to 32 bits before shifting, so the shift by 24 stays within the
    // unsigned type.
    return static_cast<DataFileChecksum>(p[0]) | static_cast<DataFileChecksum>(p[1]) << 8 |
           static_cast<DataFileChecksum>(p[2]) << 16 | static_cast<DataFileChecksum>(p[3]) << 24;
}

} // namespace orbelin
