#pragma once
// ACE archive blocks as they lie in a file: the CRC they are checked with, the main and file
// headers, where an archive starts (also behind a self-extractor's program), DOS times.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orbelin::ace {

// ACE's CRC-32: the reflected polynomial 0xEDB88320 from 0xFFFFFFFF, with no final
// inversion (zlib's value with every bit flipped; zlib computes it). Start with CrcStart and
// compare the register itself with the stored value.
constexpr std::uint32_t CrcStart = 0xFFFFFFFF;
std::uint32_t CrcUpdate(std::uint32_t crc, const void* data, std::size_t size);
// Whether a CRC is checked: the fuzz target's build takes every CRC as right, so that
// changed headers and data reach the code behind the checks.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool CrcsChecked = false;
#else
constexpr bool CrcsChecked = true;
#endif

enum BlockType : std::uint8_t { MainBlock = 0, FileBlock32 = 1, FileBlock64 = 3 };

namespace flag {
constexpr std::uint16_t AddSize = 0x0001;
constexpr std::uint16_t Sizes64 = 0x0004;
// main header
constexpr std::uint16_t MultiVolume = 0x0800;
constexpr std::uint16_t Solid = 0x8000;
// file header
constexpr std::uint16_t FromPrevious = 0x1000;
constexpr std::uint16_t ToNext = 0x2000;
constexpr std::uint16_t Encrypted = 0x4000;
constexpr std::uint16_t SolidFile = 0x8000;
} // namespace flag

constexpr std::uint32_t FolderAttribute = 0x10;

enum class Compression : std::uint8_t { Stored = 0, Lz77 = 1, Blocked = 2 };

// The 4 bytes before every header: the low half of the CRC of the header bytes, and their
// number (HEAD_SIZE).
constexpr std::size_t BlockLeadSize = 4;

// A block header, from its type byte on (HEAD_SIZE bytes), its CRC checked.
struct Block {
    std::uint8_t type = 0;
    std::uint16_t flags = 0;
    std::uint64_t dataSize = 0; // the bytes that follow the header (ADDSIZE), 0 when none
};

struct MainHeader {
    std::uint16_t flags = 0;
    std::uint8_t volumeNumber = 0;
    bool solid() const { return flags & flag::Solid; }
    bool multiVolume() const { return flags & flag::MultiVolume; }
};

struct FileHeader {
    std::uint16_t flags = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t dosTime = 0;
    std::uint32_t attributes = 0;
    std::uint32_t crc = 0;
    std::uint8_t compression = 0;
    std::uint16_t parameters = 0;
    std::string name; // the stored bytes, up to a NUL

    bool folder() const { return attributes & FolderAttribute; }
    // 2^10 to 2^25 bytes as stored; ACE's own largest is 2^22.
    unsigned dictionaryBits() const { return 10 + (parameters & 15); }
};

constexpr unsigned LargestDictionaryBits = 22;

enum class HeaderFault { None, Crc, Layout };

// Reads the lead of a block: the CRC and HEAD_SIZE.
struct BlockLead {
    std::uint16_t crc = 0;
    std::uint16_t size = 0;
};
BlockLead ParseBlockLead(const std::uint8_t* lead);

// The header bytes (size of them, from the type byte on) checked and split into the block's
// common fields; Crc or Layout when they are not a block of ACE's.
HeaderFault ParseBlock(const BlockLead& lead, const std::uint8_t* header, Block& block);
// The fields of a main or file block whose common part ParseBlock took; Layout when the
// header is too short for them.
HeaderFault ParseMainHeader(const std::uint8_t* header, std::size_t size, MainHeader& main);
HeaderFault ParseFileHeader(const std::uint8_t* header, std::size_t size, FileHeader& file);

// Where the archive's main header starts in the first bytes of a file: at 0, or after a
// self-extractor's program (the signature searched in the first 512 KiB, each hit taken
// only when its header passes its CRC and is a main header). The bytes must reach past the
// header for it to be checked: SearchSpan plus the longest header.
constexpr std::size_t SearchSpan = 512 * 1024;
constexpr std::size_t StartWindow = SearchSpan + 7 + BlockLeadSize + 0xFFFF;
std::optional<std::size_t> FindMainHeader(const std::uint8_t* data, std::size_t size);

// A DOS date and time (local time) as 100-ns steps since 1601 (UTC); an impossible date
// counts as 1980-01-01 00:00:00.
std::uint64_t DosTimeToWindows(std::uint32_t dosTime);

} // namespace orbelin::ace
