#pragma once
// The file names of a set of volumes, as archivers name them beside the first one:
//   RAR   NAME.rar, NAME.r00, NAME.r01 ... NAME.r99, NAME.s00 ... NAME.z99
//         or NAME.part1.rar, NAME.part2.rar ... (part01, part001: the digits keep their width)
//   ACE   NAME.ace, NAME.c00, NAME.c01 ... NAME.c99, NAME.c100 ...
// The case of the letters follows the name given (a CD shows upper-case names); the file
// system, Windows' and Wine's alike, ignores it when the file is opened.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveReader.h"

namespace orbelin {

// Which volume of its set the file named so is, by its name alone: 0 for the first.
unsigned VolumeIndex(const std::string& path, ArchiveFormat format);

// The name of volume index of the set that path belongs to (index 0: the first); none
// past the last name the naming has.
std::optional<std::string> VolumeName(const std::string& path, ArchiveFormat format, unsigned index);

// The name of the set that the volume path belongs to: its file name without the volume's
// part number and extension ("GAME.part1.rar", "GAME.r00": "GAME").
std::string SetName(const std::string& path, ArchiveFormat format);

// The volumes of the set whose first volume is path (volume 0: path itself), each opened by the
// platform's openFile, which throws an ArchiveError MissingVolume for a file that is not there;
// a volume past the last name the naming has is missing too.
using FileOpener = std::function<std::unique_ptr<ByteSource>(const std::string& path)>;
VolumeOpener VolumesNamed(const std::string& path, ArchiveFormat format, FileOpener openFile);

// The size of the set's volumes that can be opened, one after another from the first.
std::uint64_t VolumeSetSize(const VolumeOpener& volumes);

} // namespace orbelin
