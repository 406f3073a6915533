#pragma once
// The archive headers of RAR 1.5 to 4 as pure functions over their bytes: the block
// prefix, the main and file headers with their checksums, the encoded Unicode name and
// the times. Multi-byte fields are little-endian.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orbelin::rar {

constexpr unsigned char Marker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};

enum BlockType : std::uint8_t {
    MainBlock = 0x73,
    FileBlock = 0x74,
    OldSubBlock = 0x77,
    NewSubBlock = 0x7A,
    EndBlock = 0x7B,
};

constexpr std::size_t PrefixSize = 7;
constexpr std::uint16_t LongBlock = 0x8000; // ADD_SIZE follows the prefix

enum MainFlags : std::uint16_t {
    MainVolume = 0x0001,
    MainComment = 0x0002,
    MainSolid = 0x0008,
    MainHeadersEncrypted = 0x0080,
};

enum FileFlags : std::uint16_t {
    FileSplitBefore = 0x0001,
    FileSplitAfter = 0x0002,
    FileEncrypted = 0x0004,
    FileComment = 0x0008,
    FileSolid = 0x0010,
    FileDictionaryBits = 0x00E0,
    FileLarge = 0x0100,
    FileUnicodeName = 0x0200,
    FileSalt = 0x0400,
    FileVersion = 0x0800,
    FileExtendedTime = 0x1000,
};
constexpr std::uint16_t FileIsFolder = 0x00E0; // all three dictionary bits

enum EndFlags : std::uint16_t {
    EndNextVolume = 0x0001,
};

constexpr std::uint8_t MethodStored = 0x30;

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

struct BlockPrefix {
    std::uint16_t crc = 0;
    std::uint8_t type = 0;
    std::uint16_t flags = 0;
    std::uint16_t size = 0;    // the header's bytes, these 7 included
    std::uint32_t addSize = 0; // data after the header, when LongBlock is set
};

// The prefix of the 7 bytes at `bytes` (ADD_SIZE is read by the caller when present).
BlockPrefix ParsePrefix(const unsigned char* bytes);

struct FileHeader {
    std::uint16_t flags = 0;
    std::uint64_t packSize = 0;
    std::uint64_t unpackedSize = 0;
    bool sizeUnknown = false;
    std::uint8_t hostOs = 0;
    std::uint32_t fileCrc = 0;
    std::uint32_t dosTime = 0;
    std::uint32_t timeExtra = 0; // 100-ns steps beyond the DOS time, from the extended time
    std::uint8_t unpackVersion = 0;
    std::uint8_t method = 0;
    std::uint32_t attributes = 0;
    std::string nameField;     // NAME_SIZE bytes as stored
    std::size_t nameEnd = 0;   // offset just after the name field
    std::size_t fieldsEnd = 0; // offset after the name, salt and extended time

    bool IsFolder() const { return (flags & FileIsFolder) == FileIsFolder; }
    // The window the stream asks for: 64 KB to 4 MB.
    std::uint32_t DictionarySize() const { return 0x10000u << ((flags & FileDictionaryBits) >> 5); }
};

// The fields of a whole file (or new-style sub-) header; none when they overrun it.
std::optional<FileHeader> ParseFileHeader(const unsigned char* header, std::size_t size);

// Whether the stored CRC matches the header's bytes. Archives of RAR 1.5 and 2.x whose
// headers embed a comment cover only the part before it.
bool MainHeaderCrcMatches(const unsigned char* header, std::size_t size);
bool FileHeaderCrcMatches(const unsigned char* header, const FileHeader& file);
bool BlockCrcMatches(const unsigned char* block, std::size_t size); // bytes 2 .. size-1

// The name rebuilt from a name field with the Unicode flag: the whole field as UTF-8 when
// it holds no zero byte (utf8 is then set and the result empty), else the plain bytes
// before the zero rebuilt into UTF-16 by the operations after it.
struct UnicodeName {
    std::u16string text;
    bool utf8 = false;
};
UnicodeName DecodeUnicodeName(const std::string& field);

// The bytes before the first zero byte: the 8-bit name of a Unicode name field.
std::string PlainName(const std::string& field);

// Drops the ";N" an old file version adds to its name.
template <class Text>
Text WithoutVersion(const Text& name)
{
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    if (end > 0 && end < name.size() && name[end - 1] == ';')
        return name.substr(0, end - 1);
    return name;
}

bool IsValidUtf8(const std::string& bytes);

// An MS-DOS date and time (local time) plus 100-ns steps, as a Windows file time in UTC;
// none for a date that cannot be (month 0, day 0).
std::optional<std::uint64_t> DosTimeToWindowsTime(std::uint32_t dosTime, std::uint32_t hundredNs);

} // namespace orbelin::rar
