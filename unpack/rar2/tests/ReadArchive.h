#pragma once
// Reads a whole archive through Rar2Reader from files, as the tests need it: volumes found
// beside the first by RAR's two namings, every entry with its data or its failure.
#include <optional>
#include <string>
#include <vector>

#include "ArchiveReader.h"

namespace orbelin::test {

// Volume `index` of the set whose first volume is `first`: NAME.part1.rar, NAME.part2.rar,
// ... when the first is named so, else NAME.rar, NAME.r00, NAME.r01, ...
std::string VolumePath(const std::string& first, unsigned index);

// The files of a set, opened as the reader asks; a missing one throws MissingVolume.
VolumeOpener FileVolumes(const std::string& first);

// Volumes held in memory; asked past the last, throws MissingVolume.
VolumeOpener MemoryVolumes(std::vector<std::string> volumes);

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
