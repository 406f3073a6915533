/*
 * Parses RAR 1.5 to 4 block headers: the seven-byte prefix of CRC, type, flags and size, and file
 * headers with their optional 64-bit sizes, salt and extended times. Header CRCs are the low 16
 * bits of a CRC-32 over every byte after the CRC field. It also rebuilds encoded Unicode names,
 * validates UTF-8 and turns DOS times into Windows file times.
 */
#include "RarHeaders.h"

#include <ctime>

#include <zlib.h>

#include "UnpackRules.h"

namespace orbelin::rar {

namespace {

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The CRC covers the bytes from offset 2 to end; an end under 3 leaves nothing after the CRC field
// and fails.
bool CrcOfBytesMatches(const unsigned char* block, std::size_t end)
{
    return end >= 3 && (Crc32(0, block + 2, end - 2) & 0xFFFF) == Le16(block);
}

constexpr std::size_t FileFixedSize = 32;

} // namespace

// Pieces of 0x40000000 bytes give the same result as one pass, since each call continues from crc;
// a crc of 0 starts a new one.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes its length as a 32-bit count.
    while (size > 0) {
        const uInt part = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, part));
        bytes += part;
        size -= part;
    }
    return crc;
}

// No bounds check: the caller must give at least seven bytes.
BlockPrefix ParsePrefix(const unsigned char* bytes)
{
    BlockPrefix prefix;
    prefix.crc = Le16(bytes);
    prefix.type = bytes[2];
    prefix.flags = Le16(bytes + 3);
    prefix.size = Le16(bytes + 5);
    return prefix;
}

// Reads the 32-byte fixed part, then the optional fields in order. Returns nullopt whenever a
// field would reach past size, so at never exceeds size. With FileLarge the high halves of both
// sizes follow at 32 and 36. A size of all ones in its width marks it unknown: 0xFFFFFFFF without
// FileLarge.
std::optional<FileHeader> ParseFileHeader(const unsigned char* header, std::size_t size)
{
    if (size < FileFixedSize)
        return std::nullopt;
    FileHeader file;
    file.flags = Le16(header + 3);
    file.packSize = Le32(header + 7);
    file.unpackedSize = Le32(header + 11);
    file.hostOs = header[15];
    file.fileCrc = Le32(header + 16);
    file.dosTime = Le32(header + 20);
    file.unpackVersion = header[24];
    file.method = header[25];
    const std::size_t nameSize = Le16(header + 26);
    file.attributes = Le32(header + 28);
    std::size_t at = FileFixedSize;
    if (file.flags & FileLarge) {
        if (size < at + 8)
            return std::nullopt;
        file.packSize |= static_cast<std::uint64_t>(Le32(header + 32)) << 32;
        file.unpackedSize |= static_cast<std::uint64_t>(Le32(header + 36)) << 32;
        file.sizeUnknown = file.unpackedSize == ~std::uint64_t{0};
        at += 8;
    } else {
        file.sizeUnknown = file.unpackedSize == 0xFFFFFFFFu;
    }
    if (size - at < nameSize)
        return std::nullopt;
    file.nameField.assign(reinterpret_cast<const char*>(header + at), nameSize);
    at += nameSize;
    // The end of the name and of all fields are kept for FileHeaderCrcMatches.
    file.nameEnd = at;
    if (file.flags & FileSalt) {
        if (size - at < 8)
            return std::nullopt;
        at += 8;
    }
    if (file.flags & FileExtendedTime) {
        if (size - at < 2)
            return std::nullopt;
        const unsigned timeFlags = Le16(header + at);
        at += 2;
        // Four groups of four bits: modification, creation, access and archival time.
        for (int group = 0; group < 4; ++group) {
            // Group 0 takes bits 15 to 12. Bit 8 says the time is present, the low two bits give
            // how many remainder bytes follow, and bit 4 adds one second, 10,000,000 units, to the
            // modification time.
            const unsigned bits = timeFlags >> (12 - 4 * group) & 0xF;
            if (!(bits & 8))
                continue;
            const std::size_t count = bits & 3;
            const std::size_t dosTimeSize = group == 0 ? 0 : 4; // the first reuses FTIME
            if (size - at < dosTimeSize + count)
                return std::nullopt;
            at += dosTimeSize;
            // The stored bytes are the most significant of a 24-bit count of 100 ns.
            std::uint32_t remainder = 0;
            for (std::size_t i = 0; i < count; ++i)
                remainder |= static_cast<std::uint32_t>(header[at + i]) << (8 * (3 - count + i));
            at += count;
            if (group == 0)
                file.timeExtra = remainder + (bits & 4 ? 10000000u : 0);
        }
    }
    file.fieldsEnd = at;
    return file;
}

bool MainHeaderCrcMatches(const unsigned char* header, std::size_t size)
{
    if (CrcOfBytesMatches(header, size))
        return true;
    // With an embedded comment only the fixed part counts (and its ENCRYPT_VER byte, if any).
    const bool comment = Le16(header + 3) & MainComment;
    // size >= 14 keeps both lengths inside the header.
    return comment && size >= 14 && (CrcOfBytesMatches(header, 13) || CrcOfBytesMatches(header, 14));
}

bool FileHeaderCrcMatches(const unsigned char* header, const FileHeader& file)
{
    // The size comes from the prefix. With a comment flag, a CRC up to the end of the fields or
    // the end of the name is also accepted.
    const std::size_t size = Le16(header + 5);
    if (CrcOfBytesMatches(header, size))
        return true;
    return (file.flags & FileComment) &&
           (CrcOfBytesMatches(header, file.fieldsEnd) || CrcOfBytesMatches(header, file.nameEnd));
}

bool BlockCrcMatches(const unsigned char* block, std::size_t size) { return CrcOfBytesMatches(block, size); }

// The bytes before the first zero, or the whole field if there is none.
std::string PlainName(const std::string& field) { return field.substr(0, field.find('\0')); }

UnicodeName DecodeUnicodeName(const std::string& field)
{
    // After the zero come a high byte, then flag bytes, each giving four 2-bit ops from the top. 0
    // is one byte with a zero high byte, 1 is one byte with the high byte, 2 is two bytes
    // little-endian, 3 copies (n & 0x7F) + 2 chars from the plain name at the same positions.
    // Output never outgrows the plain name, and truncated input returns what was rebuilt.
    const std::size_t zero = field.find('\0');
    if (zero == std::string::npos)
        return {{}, true};
    const auto* plain = reinterpret_cast<const unsigned char*>(field.data());
    const std::size_t plainSize = zero;
    const auto* in = plain + zero + 1;
    const auto* end = reinterpret_cast<const unsigned char*>(field.data()) + field.size();

    std::u16string out;
    if (in == end)
        return {out, false};
    const unsigned high = *in++;
    unsigned flags = 0;
    int flagsLeft = 0;
    while (in < end && out.size() < plainSize) {
        if (flagsLeft == 0) {
            flags = *in++;
            flagsLeft = 4;
            if (in == end)
                break;
        }
        const unsigned op = flags >> 6 & 3;
        flags <<= 2;
        --flagsLeft;
        switch (op) {
        case 0: out += static_cast<char16_t>(*in++); break;
        case 1: out += static_cast<char16_t>(high << 8 | *in++); break;
        case 2:
            if (end - in < 2)
                return {out, false};
            out += static_cast<char16_t>(in[1] << 8 | in[0]);
            in += 2;
            break;
        case 3: {
            const unsigned n = *in++;
            unsigned correction = 0;
            if (n & 0x80) {
                if (in == end)
                    return {out, false};
                correction = *in++;
            }
            for (unsigned i = 0; i < (n & 0x7F) + 2 && out.size() < plainSize; ++i) {
                const unsigned c = plain[out.size()];
                // With n = 0x81, correction 5 and high 0x04, three chars are copied as 0x04 << 8 |
                // ((c + 5) & 0xFF).
                out += static_cast<char16_t>(n & 0x80 ? high << 8 | ((c + correction) & 0xFF) : c);
            }
            break;
        }
        }
    }
    return {out, false};
}

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t more;
        std::uint32_t code;
        // Lead bytes C0, C1 and F5 or above are rejected outright; E2 82 AC decodes to 0x20AC and
        // passes.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // Fewer than more bytes remain after the lead byte.
        if (bytes.size() - i <= more)
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms such as E0 80 80 (0 is under 0x800), surrogates and values beyond
        // 0x10FFFF fail.
        if (code < smallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::optional<std::uint64_t> DosTimeToWindowsTime(std::uint32_t dosTime, std::uint32_t hundredNs)
{
    std::tm local{};
    // Seconds are stored halved in bits 0 to 4, then minutes, hours, day, month and years since
    // 1980; a year field of 44 gives tm_year 124, i.e. 2024. mktime reads the fields as local time
    // and works out daylight saving itself.
    local.tm_sec = static_cast<int>(dosTime & 0x1F) * 2;
    local.tm_min = static_cast<int>(dosTime >> 5 & 0x3F);
    local.tm_hour = static_cast<int>(dosTime >> 11 & 0x1F);
    local.tm_mday = static_cast<int>(dosTime >> 16 & 0x1F);
    local.tm_mon = static_cast<int>(dosTime >> 21 & 0x0F) - 1;
    local.tm_year = static_cast<int>(dosTime >> 25) + 80;
    local.tm_isdst = -1;
    // Day 0 or a month outside 1 to 12 gives no time.
    if (local.tm_mday == 0 || local.tm_mon < 0 || local.tm_mon > 11)
        return std::nullopt;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    // The sub-second remainder is added to the result of WindowsFileTime.
    return WindowsFileTime(static_cast<std::int64_t>(seconds), 0) + hundredNs;
}

} // namespace orbelin::rar
