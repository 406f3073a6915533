#pragma once
// What an archive is, told by its first bytes, never by its name: the unpacking program
// reads every format whatever it is called.
#include <cstddef>
#include <string>

namespace orbelin {

enum class ArchiveFormat { Unknown, Zip, Rar4, Rar5, SevenZip, Cab, Ace };

struct ArchiveSignature {
    ArchiveFormat format = ArchiveFormat::Unknown;
    bool volume = false; // one volume of a set, which goes on in files beside it
};

// How many first bytes tell all that DetectArchive tells.
constexpr std::size_t SignatureSize = 64;

ArchiveSignature DetectArchive(const std::string& firstBytes);

} // namespace orbelin
