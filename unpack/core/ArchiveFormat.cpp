#include "ArchiveFormat.h"

#include <cstdint>

namespace orbelin {

namespace {

bool StartsWith(const std::string& bytes, std::size_t at, const std::string& signature)
{
    return bytes.size() >= at + signature.size() && bytes.compare(at, signature.size(), signature) == 0;
}

unsigned Byte(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// RAR 4: the main header after the 7-byte mark; its flag 0x0001 marks a volume.
bool Rar4Volume(const std::string& bytes)
{
    constexpr std::size_t main = 7;
    return bytes.size() >= main + 5 && Byte(bytes, main + 2) == 0x73 && (Byte(bytes, main + 3) & 0x01);
}

// RAR 5 numbers: 7 bits a byte, least significant first, the high bit for "more".
bool ReadNumber(const std::string& bytes, std::size_t& at, std::uint64_t& value)
{
    value = 0;
    for (unsigned shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const unsigned byte = Byte(bytes, at++);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// RAR 5: after the 8-byte mark, the main header's CRC, size, type 1, flags, the sizes its
// flags announce, then the archive's flags, of which 0x0001 marks a volume.
bool Rar5Volume(const std::string& bytes)
{
    std::size_t at = 8 + 4;
    std::uint64_t size = 0, type = 0, flags = 0, skipped = 0, archiveFlags = 0;
    if (!ReadNumber(bytes, at, size) || !ReadNumber(bytes, at, type) || type != 1 || !ReadNumber(bytes, at, flags))
        return false;
    if ((flags & 0x01) && !ReadNumber(bytes, at, skipped))
        return false;
    if ((flags & 0x02) && !ReadNumber(bytes, at, skipped))
        return false;
    return ReadNumber(bytes, at, archiveFlags) && (archiveFlags & 0x01);
}

// ACE: "**ACE**" at byte 7 of the main header, whose flag 0x0800 marks a volume.
bool AceVolume(const std::string& bytes) { return bytes.size() > 6 && (Byte(bytes, 6) & 0x08); }

} // namespace

ArchiveSignature DetectArchive(const std::string& firstBytes)
{
    const std::string& b = firstBytes;
    if (StartsWith(b, 0, std::string("Rar!\x1a\x07\x00", 7)))
        return {ArchiveFormat::Rar4, Rar4Volume(b)};
    if (StartsWith(b, 0, std::string("Rar!\x1a\x07\x01\x00", 8)))
        return {ArchiveFormat::Rar5, Rar5Volume(b)};
    if (StartsWith(b, 7, "**ACE**"))
        return {ArchiveFormat::Ace, AceVolume(b)};
    // A ZIP begins with an entry, or with the end of an empty one.
    if (StartsWith(b, 0, "PK\x03\x04") || StartsWith(b, 0, "PK\x05\x06"))
        return {ArchiveFormat::Zip, false};
    if (StartsWith(b, 0, "7z\xBC\xAF\x27\x1C"))
        return {ArchiveFormat::SevenZip, false};
    if (StartsWith(b, 0, std::string("MSCF\0\0\0\0", 8)))
        return {ArchiveFormat::Cab, false};
    return {};
}

} // namespace orbelin
