#pragma once
// The reader of an archive, chosen by its content: our own decoders where libarchive has
// none (ACE, and RAR archives made by RAR 1.5 to 2.x), libarchive for the rest. The
// unpacking program and the check before an export read archives through this one choice,
// so that the check never passes what an installation would refuse.
#include <memory>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveReader.h"

namespace orbelin {

// The first bytes of a volume that the choice looks at, read from its start: 64 KB, enough
// for the headers and comments before a RAR archive's first compressed entry, and up to
// 576 KB of a program (a file that begins with "MZ") that DetectArchive does not name, as
// an ACE self-extractor keeps its archive up to 512 KB in.
std::string ArchiveHead(ByteSource& volume);

// What the archive that begins with these bytes is: DetectArchive's answer, or an ACE
// archive behind a self-extractor's program (its volume flag read from its main header).
ArchiveSignature IdentifyArchive(const std::string& head);

enum class ArchiveReaderKind { Ace, OwnRar, Libarchive };

// ACE for ACE archives, self-extractors included; our RAR reader where NeedsOwnRarReader
// says so (RAR 1.5 to 2.x); libarchive for the rest, whatever it is.
ArchiveReaderKind ChooseArchiveReader(const std::string& head);

// Reads the head of volume 0 to choose; the chosen reader opens it again. Throws as the
// readers do (ArchiveError NotAnArchive for a file that no reader takes).
std::unique_ptr<ArchiveReader> OpenArchiveReader(const VolumeOpener& opener, const NameDecoder& decoder);

} // namespace orbelin
