#pragma once
// The reader of an archive, chosen by its content: our own decoders where libarchive has
// none (ACE, and RAR archives compressed by RAR 1.5 to 2.x), libarchive for the rest. The
// unpacking program and the check before an export read archives through this one choice,
// so that the check never passes what an installation would refuse.
#include <memory>

#include "ArchiveReader.h"

namespace orbelin {

// Reads the first bytes of volume 0 to choose; the chosen reader opens it again. Throws as
// the readers do (ArchiveError NotAnArchive for a file that no reader takes).
std::unique_ptr<ArchiveReader> OpenArchiveReader(const VolumeOpener& opener, const NameDecoder& decoder);

} // namespace orbelin
