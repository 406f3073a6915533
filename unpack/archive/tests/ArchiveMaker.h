#pragma once
// Archives for the reader's tests: ZIPs made byte by byte, to give names, flags and hosts
// that no tool here writes on purpose.
#include <cstdint>
#include <string>
#include <vector>

namespace orbelin::test {

struct ZipMember {
    std::string name = {}; // the bytes of the name, as stored
    std::string data = {};
    std::uint16_t flags = 0;  // 0x0800: the name is UTF-8
    std::uint8_t host = 0;    // "version made by": 0 MS-DOS, 3 Unix
    std::uint16_t method = 0; // the data are stored whatever the method says
    std::string extra = {};   // extra fields, in both headers
};

std::string MakeZip(const std::vector<ZipMember>& members);
// Info-ZIP's Unicode path field (0x7075) for an entry whose stored name is storedName.
std::string UnicodePathField(const std::string& storedName, const std::string& utf8Name);

// The RAR 4 archive with the stored name of its entry oldName replaced by newName, of as
// many bytes, and the host that made it set (3: Unix).
std::string RenameRar4Entry(std::string archive, const std::string& oldName, const std::string& newName,
                            std::uint8_t host);

std::string ReadWhole(const std::string& path);

} // namespace orbelin::test
