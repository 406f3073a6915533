#include "Stamp.h"

#include <array>

#include "CFile.h"

namespace orbelin {

namespace {

constexpr std::size_t StampSize = 4;
constexpr std::size_t ReadChunkSize = 64 * 1024;

void SeekOrThrow(CFile& file, long offset, int origin)
{
    ClearLastFileErrorCode();
    if (std::fseek(file.get(), offset, origin) != 0)
        file.Fail("cannot position in the file");
}

[[noreturn]] void FailTooShort(const CFile& file)
{
    throw IoError(ErrorHandleEof, file.path(),
                  "too short to hold a stamp at offset " + std::to_string(ChecksumOffset));
}

} // namespace

DataFileChecksum ChecksumOfBytes(std::string_view bytes)
{
    DataFileChecksum sum = 0;
    for (const unsigned char byte : bytes)
        sum += byte;
    return sum + static_cast<DataFileChecksum>(bytes.size());
}

DataFileChecksum CalcDataFileChecksum(const std::string& path)
{
    CFile file(path, "rb");
    file.OpenOrThrow("cannot open for reading");
    // Summing chunk by chunk gives the sum of the whole file: the size term adds up too.
    DataFileChecksum sum = 0;
    std::string chunk(ReadChunkSize, '\0');
    for (;;) {
        ClearLastFileErrorCode();
        const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), file.get());
        if (count < chunk.size() && std::ferror(file.get()))
            file.Fail("cannot read");
        sum += ChecksumOfBytes(std::string_view(chunk.data(), count));
        if (count < chunk.size())
            break;
    }
    file.Close();
    return sum;
}

void StampExtractor(const std::string& path, DataFileChecksum value)
{
    CFile file(path, "r+b"); // never creates, never truncates
    file.OpenOrThrow("cannot open for stamping");
    SeekOrThrow(file, 0, SEEK_END);
    const long size = std::ftell(file.get());
    if (size < 0)
        file.Fail("cannot position in the file");
    if (size < ChecksumOffset + static_cast<long>(StampSize))
        FailTooShort(file);

    SeekOrThrow(file, ChecksumOffset, SEEK_SET);
    const std::array<unsigned char, StampSize> bytes = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    ClearLastFileErrorCode();
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        file.Fail("cannot write the stamp");
    file.Close();
}

void StampExtractor(FileSystem& files, const std::string& path, DataFileChecksum value)
{
    const char bytes[StampSize] = {static_cast<char>(value), static_cast<char>(value >> 8),
                                   static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    files.Overwrite(path, ChecksumOffset, std::string(bytes, StampSize));
}

DataFileChecksum ReadStampFromFile(const std::string& path)
{
    CFile file(path, "rb");
    file.OpenOrThrow("cannot open for reading");
    SeekOrThrow(file, ChecksumOffset, SEEK_SET);
    std::array<unsigned char, StampSize> bytes{};
    ClearLastFileErrorCode();
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        if (std::ferror(file.get()))
            file.Fail("cannot read the stamp");
        FailTooShort(file);
    }
    file.Close();
    return StampFromHeaderBytes(bytes.data());
}

DataFileChecksum StampFromHeaderBytes(const unsigned char* p)
{
    return static_cast<DataFileChecksum>(p[0]) | static_cast<DataFileChecksum>(p[1]) << 8 |
           static_cast<DataFileChecksum>(p[2]) << 16 | static_cast<DataFileChecksum>(p[3]) << 24;
}

} // namespace orbelin
