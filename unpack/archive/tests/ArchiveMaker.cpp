/*
 * Builds test archives byte by byte, with numbers written little-endian by Put16 and Put32.
 * MakeZip lays out each member's local header and data, then a central directory and its end
 * record. UnicodePathField builds one extra field for a member. RenameRar4Entry walks the blocks
 * of an existing RAR 4 archive and patches one file header in place.
 */
#include "ArchiveMaker.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace orbelin::test {

namespace {

std::uint32_t Crc32(const std::string& bytes)
{
    // ZIP's CRC-32, computed bit by bit over the reflected polynomial; it starts from all ones and
    // is inverted at the end.
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::string MakeZip(const std::vector<ZipMember>& members)
{
    std::string archive, directory;
    for (const ZipMember& m : members) {
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = Crc32(m.data);
        // The fields that the local header and the central directory entry share, in the same
        // order.
        const auto common = [&](std::string& out) {
            Put16(out, 20); // version needed
            Put16(out, m.flags);
            Put16(out, m.method);
            Put32(out, 0x52A43000); // 2021-05-04 06:00
            Put32(out, crc);
            // Both the compressed and the uncompressed size are the data's length, because the
            // data are written as they are.
            Put32(out, static_cast<std::uint32_t>(m.data.size()));
            Put32(out, static_cast<std::uint32_t>(m.data.size()));
            Put16(out, static_cast<unsigned>(m.name.size()));
            Put16(out, static_cast<unsigned>(m.extra.size()));
        };
        archive += "PK\x03\x04";
        common(archive);
        archive += m.name + m.extra + m.data;

        directory += "PK\x01\x02";
        Put16(directory, (m.host << 8) | 20); // version made by
        common(directory);
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        // External attributes: for host 3 a regular file's mode goes in the high half, and
        // otherwise the DOS archive bit is set.
        Put32(directory, m.host == 3 ? 0100644u << 16 : 0x20);
        Put32(directory, offset);
        directory += m.name + m.extra;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(archive.size());
    // End record: two disk numbers of 0, the entry count twice, then the directory's size and
    // offset, and no comment.
    archive += directory + "PK\x05\x06";
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<unsigned>(members.size()));
    Put16(archive, static_cast<unsigned>(members.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, start);
    Put16(archive, 0);
    return archive;
}

std::string UnicodePathField(const std::string& storedName, const std::string& utf8Name)
{
    std::string field;
    Put16(field, 0x7075);
    Put16(field, static_cast<unsigned>(5 + utf8Name.size()));
    field += '\x01'; // version
    Put32(field, Crc32(storedName));
    return field + utf8Name;
}

std::string RenameRar4Entry(std::string archive, const std::string& oldName, const std::string& newName,
                            std::uint8_t host)
{
    const auto number = [&](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(archive[at + i]);
        return value;
    };
    std::size_t at = 7; // past the mark
    // Each block header starts with a 2-byte CRC, a type byte, 2 bytes of flags and a 2-byte
    // header size.
    while (at + 7 <= archive.size()) {
        const unsigned type = static_cast<unsigned char>(archive[at + 2]);
        const std::uint32_t size = number(at + 5, 2);
        // A file header (type 0x74) always carries a 4-byte data size after its first 7 bytes, and
        // other blocks do only with flag 0x8000; the walk skips the header and the data together.
        std::uint32_t data = type == 0x74 || (number(at + 3, 2) & 0x8000) ? number(at + 7, 4) : 0;
        if (type == 0x74) {
            // Flag 0x0100 puts 8 more bytes of size fields before the name, which otherwise starts
            // 32 bytes into the header.
            const std::size_t name = at + 32 + ((number(at + 3, 2) & 0x0100) ? 8 : 0);
            if (number(at + 26, 2) == oldName.size() && archive.compare(name, oldName.size(), oldName) == 0) {
                archive.replace(name, newName.size(), newName);
                archive[at + 15] = static_cast<char>(host);
                // The header CRC covers the header from its type byte on, and only its low 16 bits
                // are stored.
                const std::uint32_t crc = Crc32(archive.substr(at + 2, size - 2));
                archive[at] = static_cast<char>(crc & 0xFF);
                archive[at + 1] = static_cast<char>((crc >> 8) & 0xFF);
            }
        }
        at += size + data;
    }
    return archive;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace orbelin::test
