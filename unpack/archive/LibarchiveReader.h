#pragma once
// ArchiveReader over libarchive, for the formats it reads: ZIP, RAR 4 (solid ones too,
// through our patch), RAR 5, 7z and CAB, with every codec the build links. Portable: the
// volume files come from the platform as ByteSources, and the names the archive keeps as
// bytes are decoded by the platform's NameDecoder.
//
//   auto reader = orbelin::OpenLibarchiveReader(opener, decoder);
//   orbelin::ArchiveEntry entry;
//   while (reader->NextEntry(entry)) {
//       const void* data; std::size_t size;
//       while (reader->NextBlock(data, size)) { ... }  // false: the data passed their checks
//   }
//
// The opener gives volume 0, the archive the user named; a RAR archive whose header says
// it is a volume of a set asks it for volumes 1, 2, ... as the set goes on, and a volume
// the opener cannot give (it throws ArchiveError MissingVolume) fails the entry it cuts.
// Every failure is thrown: an ArchiveError by kind, or what the ByteSource threw.
//
// Natively, names that the archive marks as Unicode pass through the C library's
// multibyte functions: run with a UTF-8 locale (LC_CTYPE).
#include <memory>
#include <string>

#include "ArchiveReader.h"

namespace orbelin {

std::unique_ptr<ArchiveReader> OpenLibarchiveReader(VolumeOpener opener, NameDecoder decoder);

// What a libarchive error message says, as a failure of ours: unsupported methods named
// (ZIP's by their number, 7z's codecs by their ID), an archive that its volumes' ends cut
// off (endReached: the data ran out) as one that ends early, the rest as damage.
ArchiveError LibarchiveFailure(const std::string& message, bool endReached);

} // namespace orbelin
