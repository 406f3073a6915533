#pragma once
// The check before export's reading of archives, through the unpacking program's own code:
// the reader it chooses by the content (OpenArchiveReader) and its rule for each entry
// (CheckEntry), so that the check passes nothing that the program then refuses on the CD.
#include <functional>
#include <string>
#include <vector>

#include "ArchiveFormat.h"
#include "ArchiveReader.h"
#include "ExportCheck.h"

namespace orbelin {

class ArchiveReaderCheck final : public ArchiveContentCheck {
public:
    // How this platform opens a set's volumes, decodes stored names and shows decoded ones
    // (unpack/volumes/VolumeFiles.h).
    using VolumesOf = std::function<VolumeOpener(const std::string& archive, ArchiveFormat format)>;
    using NameShower = std::function<std::string(const std::wstring& name)>;
    ArchiveReaderCheck(VolumesOf volumes, NameDecoder decodeName, NameShower showName);

    // Reads the list of entries and the start of each file's data, where the readers find a
    // method they do not decode; with decodeEveryEntry, every file's data to their end and
    // their CRC. The entries of a solid archive are decoded either way: a reader reaches
    // each one only through those before it. progress is called with the bytes of the
    // volumes read so far after each entry, and after each block with decodeEveryEntry.
    std::vector<std::string> Check(const std::string& path, bool decodeEveryEntry,
                                   const ReadProgress& progress) override;

private:
    VolumesOf volumes_;
    NameDecoder decodeName_;
    NameShower showName_;
};

} // namespace orbelin
