#pragma once
// The Windows side of reading an archive: its volume files through the wide-character
// file calls, and the names it keeps as bytes in the OEM code page or UTF-8.
#include <optional>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveReader.h"

// The volumes of the set whose first volume the command line names (relative names from
// the current folder); volume 0 is that file. A volume that is not there throws an
// ArchiveError MissingVolume with its file name; another failure an IoError.
orbelin::VolumeOpener VolumeFiles(const std::string& archive, orbelin::ArchiveFormat format);

// The size of the volumes of the set that are there, one after another from the first.
std::uint64_t VolumeSetSize(const std::string& archive, orbelin::ArchiveFormat format);

std::optional<std::wstring> DecodeStoredName(const std::string& bytes, orbelin::NameCoding coding);
