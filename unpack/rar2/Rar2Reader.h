#pragma once
// Our reader of RAR archives made by RAR 1.5 to 4: their headers, stored entries and the
// compressed stream of RAR 2.x (unpack versions 20 and 26), solid archives and volume sets.
// Entries compressed by RAR 1.5 (version 15: the detail is UnpackRules.h's
// Rar15CompressionDetail) or RAR 2.9 and later (29, 36) throw ArchiveError Unsupported when
// their data are asked for; libarchive reads the latter.
#include <memory>
#include <string>

#include "ArchiveReader.h"

namespace orbelin {

class Rar2Reader : public ArchiveReader {
public:
    // Opens volume 0 and reads its main header: throws ArchiveError NotAnArchive when it
    // is no RAR archive of RAR 1.5 to 4 (RAR 5 included), Encrypted when its headers are.
    Rar2Reader(VolumeOpener openVolume, NameDecoder decodeName);
    ~Rar2Reader() override;

    bool NextEntry(ArchiveEntry& entry) override;
    bool NextBlock(const void*& data, std::size_t& size) override;
    std::uint64_t BytesRead() const override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether the archive that begins with these bytes (its first volume's first 64 KB, say)
// needs our reader rather than libarchive's. The first of these among the headers they hold
// decides: a header in the style of RAR 1.5 to 2.x, which libarchive cannot read (a comment
// embedded in the main or a file header, an old-style sub-block), for ours; else the first
// entry with compressed data, ours for unpack version 26 and older. Archives of other
// formats, RAR 5, and archives whose bytes show neither (RAR 3 marks stored entries
// version 20 too) go to libarchive.
bool NeedsOwnRarReader(const std::string& firstBytes);

} // namespace orbelin
