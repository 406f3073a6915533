#pragma once
// Our reader of RAR archives made by RAR 1.5 to 4: their headers, stored entries and the
// compressed stream of RAR 2.x (unpack versions 20 and 26), solid archives and volume sets.
// Entries compressed by RAR 1.5 (version 15) or RAR 2.9 and later (29, 36) throw
// ArchiveError Unsupported when their data are asked for; libarchive reads the latter.
#include <memory>
#include <string>

#include "ArchiveReader.h"

namespace orbelin {

// What an entry's data throw when RAR 1.5 compressed them (ArchiveError Unsupported).
extern const char* const Rar15CompressionDetail;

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
// needs our reader rather than libarchive's: the first entry with compressed data among
// the headers they hold decides, ours for unpack version 26 and older. Archives of other
// formats, RAR 5, and archives whose bytes show no compressed entry go to libarchive.
bool NeedsOwnRarReader(const std::string& firstBytes);

} // namespace orbelin
