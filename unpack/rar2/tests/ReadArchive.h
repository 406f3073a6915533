#pragma once
// Reads a whole archive through Rar2Reader from files, as the tests need it: volumes found
// beside the first by RAR's namings, every entry with its data or its failure.
#include <optional>
#include <string>
#include <vector>

#include "ArchiveReader.h"

namespace orbelin::test {

// The files of a set whose first volume is `first`, opened as the reader asks and found by
// RAR's namings (VolumeNames.h); a missing one throws MissingVolume.
VolumeOpener FileVolumes(const std::string& first);

// The program's conversion as a test sees it: UTF-8 decoded, OEM bytes outside ASCII
// as U+E000 + byte (so that a test tells which coding was asked for).
std::optional<std::wstring> TestNames(const std::string& bytes, NameCoding coding);

std::string Utf8(const std::wstring& text);

std::string ReadWholeFile(const std::string& path);

struct ReadEntry {
    ArchiveEntry entry;
    std::string name; // UTF-8, separators "/"
    std::string data;
    std::optional<ArchiveError::Kind> error; // its data failed so
};

struct ReadResult {
    std::vector<ReadEntry> entries;
    std::optional<ArchiveError::Kind> error; // the archive failed so, after these entries
    std::string errorDetail;
    // The first failure, of an entry's data or of the archive.
    std::optional<ArchiveError::Kind> FirstError() const;
};

// Every entry in order, with the data of those that are not encrypted; an entry whose data
// fail is recorded and the reading goes on, a failure between entries ends it.
ReadResult ReadAll(const VolumeOpener& volumes);
ReadResult ReadAll(const std::string& firstVolume);

} // namespace orbelin::test
