#pragma once
// A tab made for an archive dropped on the editor's window, by the archive's content and its
// file's name.
#include <optional>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveTypes.h"
#include "ProjectData.h"

namespace orbelin {

// The compression type a tab names for an archive of this format. The unpacking program reads
// every format whichever of its names Install starts it under, so the type is the one a user
// reads as the format's: RAR for RAR, ACE for ACE, ZIP for ZIP, 7z and CAB. None for a file
// that is no archive the program reads.
std::optional<Compression> TabCompressionOf(ArchiveFormat format);

struct ArchiveTab {
    std::optional<ListType> tab;
    std::string refusal;     // when there is no tab: why, naming the file
    std::string firstVolume; // of a later volume of a set: the path of the set's first
};

// The tab for the archive at path, whose first bytes are firstBytes (SignatureSize of them):
// named after the file without its extension (after the set, without the part number, for the
// first volume of a set), the new folder named after the tab. A file that is no archive, and a
// later volume of a set, make none.
ArchiveTab TabForArchive(const std::string& path, const std::string& firstBytes);

} // namespace orbelin
