#pragma once
// The archive types a tab names, each with the unpacking program that Install starts and
// its command line: one table that the extractor's command lines, the export's companion
// files and the unpacking program's usage and command line all read.
#include <iterator>
#include <optional>
#include <string>

namespace orbelin {

// In the order the editor offers them; ArchiveTypes is indexed by Compression.
enum class Compression { Rar, Ace, Zip };

struct ArchiveType {
    const char* compType; // as a tab names it, compared whole and case-sensitively
    const char* program;  // the unpacking program's file beside the extractor
    // The command line: command, the switches before, the archive and the target folder
    // quoted and two blanks apart, then the switches after, if any, one blank apart.
    const char* command;
    const char* before;
    const char* after;
};

inline constexpr ArchiveType ArchiveTypes[] = {
    {"RAR", "unrar32.exe", "unrar32.exe", "-y x", ""},
    {"ACE", "unace.exe", "unace.exe", "x", "-y"},
    // The platform adds ".exe" when it looks for the program.
    {"ZIP", "pkunzip.exe", "pkunzip", "/o", ""},
};

constexpr const ArchiveType& ArchiveTypeOf(Compression compression)
{
    return ArchiveTypes[static_cast<int>(compression)];
}

inline std::optional<Compression> CompressionOf(const std::string& compType)
{
    for (int type = 0; type < static_cast<int>(std::size(ArchiveTypes)); ++type)
        if (compType == ArchiveTypes[type].compType)
            return static_cast<Compression>(type);
    return std::nullopt;
}

// The extractor keeps the first characters of a tab's type, so "ZIP archive" starts the
// unpacking program for ZIP and "zip" starts none.
constexpr std::size_t ExtractorCompTypeLength = 3;
inline std::optional<Compression> ExtractorCompressionOf(const std::string& compType)
{
    return CompressionOf(compType.substr(0, ExtractorCompTypeLength));
}

} // namespace orbelin
