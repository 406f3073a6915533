/*
 * Reads ACE block headers from raw bytes. ParseBlockLead takes the 4-byte lead, ParseBlock checks
 * the header's CRC and size flags, and ParseMainHeader or ParseFileHeader then read the type's
 * fields from the same bytes. FindMainHeader runs this chain over each signature hit to find where
 * an archive starts. CrcUpdate gets ACE's CRC from zlib, and DosTimeToWindows converts a header's
 * time.
 */
#include "AceHeaders.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <zlib.h>

namespace orbelin::ace {

namespace {

// Fields are little-endian.
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | std::uint64_t(Le32(p + 4)) << 32; }

constexpr char Signature[] = "**ACE**";
// The terminating NUL is not compared.
constexpr std::size_t SignatureSize = 7;
// The signature's place in a main header, counted from the type byte.
constexpr std::size_t SignatureAt = 3;

} // namespace

std::uint32_t CrcUpdate(std::uint32_t crc, const void* data, std::size_t size)
{
    // zlib's CRC-32 inverts its register before and after: ACE's is the register itself.
    const auto* bytes = static_cast<const Bytef*>(data);
    // Inverted on the way in and out, so zlib's own inversions cancel.
    uLong inverted = ~crc;
    for (std::size_t part; size > 0; size -= part, bytes += part) {
        // crc32 takes a uInt length, so the data goes in chunks of at most 2^30 bytes.
        part = std::min<std::size_t>(size, 1u << 30);
        inverted = crc32(inverted, bytes, uInt(part));
    }
    return ~std::uint32_t(inverted);
}

BlockLead ParseBlockLead(const std::uint8_t* lead) { return {Le16(lead), Le16(lead + 2)}; }

HeaderFault ParseBlock(const BlockLead& lead, const std::uint8_t* header, Block& block)
{
    // The CRC is computed over the lead's size of header bytes, and only its low 16 bits are
    // compared.
    if (CrcsChecked && std::uint16_t(CrcUpdate(CrcStart, header, lead.size)) != lead.crc)
        return HeaderFault::Crc;
    // Type and flags take 3 bytes.
    if (lead.size < 3)
        return HeaderFault::Layout;
    block.type = header[0];
    block.flags = Le16(header + 1);
    block.dataSize = 0;
    const bool sizes64 = block.flags & flag::Sizes64;
    // A 32-bit file block needs AddSize without Sizes64, a 64-bit one needs both, and a main block
    // neither.
    if (block.type == FileBlock32 && (sizes64 || !(block.flags & flag::AddSize)))
        return HeaderFault::Layout;
    if (block.type == FileBlock64 && !(sizes64 && (block.flags & flag::AddSize)))
        return HeaderFault::Layout;
    if (block.type == MainBlock && (block.flags & flag::AddSize))
        return HeaderFault::Layout;
    if (block.flags & flag::AddSize) {
        // The data size field ends at 7 or 11 bytes.
        if (lead.size < 3 + (sizes64 ? 8 : 4))
            return HeaderFault::Layout;
        block.dataSize = sizes64 ? Le64(header + 3) : Le32(header + 3);
    }
    return HeaderFault::None;
}

HeaderFault ParseMainHeader(const std::uint8_t* header, std::size_t size, MainHeader& main)
{
    constexpr std::size_t VolumeAt = 13;
    if (size <= VolumeAt || std::memcmp(header + SignatureAt, Signature, SignatureSize) != 0)
        return HeaderFault::Layout;
    main.flags = Le16(header + 1);
    main.volumeNumber = header[VolumeAt];
    return HeaderFault::None;
}

HeaderFault ParseFileHeader(const std::uint8_t* header, std::size_t size, FileHeader& file)
{
    const bool sizes64 = header[0] == FileBlock64;
    const std::size_t sizeBytes = sizes64 ? 8 : 4;
    // After type, flags and the two sizes: 11 for 32-bit fields, 19 for 64-bit ones; the name's
    // size then lies 18 bytes further.
    const std::size_t fieldsAt = 3 + 2 * sizeBytes; // FTIME
    const std::size_t nameSizeAt = fieldsAt + 18;
    if (size < nameSizeAt + 2)
        return HeaderFault::Layout;
    const std::size_t nameSize = Le16(header + nameSizeAt);
    // Compared by subtraction, so a large nameSize cannot overflow the sum.
    if (size - (nameSizeAt + 2) < nameSize)
        return HeaderFault::Layout;
    file.flags = Le16(header + 1);
    file.packedSize = sizes64 ? Le64(header + 3) : Le32(header + 3);
    // The original size follows the packed one: at 7 with 4-byte fields, at 11 with 8-byte ones.
    file.size = sizes64 ? Le64(header + 11) : Le32(header + 7);
    file.dosTime = Le32(header + fieldsAt);
    file.attributes = Le32(header + fieldsAt + 4);
    file.crc = Le32(header + fieldsAt + 8);
    file.compression = header[fieldsAt + 12];
    file.parameters = Le16(header + fieldsAt + 14);
    const char* name = reinterpret_cast<const char*>(header + nameSizeAt + 2);
    // The name ends at its first NUL or after nameSize bytes.
    file.name.assign(name, strnlen(name, nameSize));
    return HeaderFault::None;
}

std::optional<std::size_t> FindMainHeader(const std::uint8_t* data, std::size_t size)
{
    const std::size_t searchEnd = std::min(size, SearchSpan);
    // Starting at 7 keeps the header's computed start at 0 or later.
    for (std::size_t hit = SignatureAt + BlockLeadSize; hit < searchEnd; ++hit) {
        // Jumps straight to the next '*' in the searched span.
        const void* found = std::memchr(data + hit, '*', searchEnd - hit);
        if (!found)
            break;
        hit = static_cast<const std::uint8_t*>(found) - data;
        // A signature may run past the searched span but not past the bytes given.
        if (size - hit < SignatureSize || std::memcmp(data + hit, Signature, SignatureSize) != 0)
            continue;
        const std::size_t start = hit - SignatureAt - BlockLeadSize;
        const BlockLead lead = ParseBlockLead(data + start);
        // The whole header must lie within the bytes given for its CRC to be checked.
        if (size - start - BlockLeadSize < lead.size)
            continue;
        Block block;
        MainHeader main;
        const std::uint8_t* header = data + start + BlockLeadSize;
        if (ParseBlock(lead, header, block) == HeaderFault::None && block.type == MainBlock &&
            ParseMainHeader(header, lead.size, main) == HeaderFault::None)
            return start;
    }
    return std::nullopt;
}

std::uint64_t DosTimeToWindows(std::uint32_t dosTime)
{
    constexpr std::uint64_t SecondsFrom1601To1970 = 11644473600;
    std::tm fields{};
    // Seconds/2 in bits 0–4, minute 5–10, hour 11–15, day 16–20, month 21–24, years since 1980
    // from 25; tm counts years from 1900, hence +80.
    fields.tm_sec = (dosTime & 31) * 2;
    fields.tm_min = (dosTime >> 5) & 63;
    fields.tm_hour = (dosTime >> 11) & 31;
    fields.tm_mday = (dosTime >> 16) & 31;
    fields.tm_mon = int((dosTime >> 21) & 15) - 1;
    fields.tm_year = int(dosTime >> 25) + 80;
    fields.tm_isdst = -1;
    // Only field ranges are checked; mktime normalises the rest, so 31 February becomes a day in
    // March.
    const bool possible = fields.tm_sec < 60 && fields.tm_min < 60 && fields.tm_hour < 24 && fields.tm_mday >= 1 &&
                          fields.tm_mon >= 0 && fields.tm_mon < 12;
    if (!possible) {
        fields = std::tm{};
        fields.tm_mday = 1;
        fields.tm_year = 80;
        fields.tm_isdst = -1;
    }
    std::time_t seconds = std::mktime(&fields); // DOS times are local
    if (seconds == std::time_t(-1))
        seconds = 315532800; // 1980-01-01 00:00:00 UTC
    // Seconds since 1970, moved back to 1601 and scaled to 100-ns steps.
    return (std::uint64_t(seconds) + SecondsFrom1601To1970) * 10000000;
}

} // namespace orbelin::ace
