#pragma once
// ACE archives (ACE 1.0 and 2.0: stored, LZ77, and the DELTA, EXE, SOUND and PIC modes;
// solid; in volume sets; behind a self-extractor's program) in the unpacking program's one
// shape for reading an archive.
//
// Failures: Damaged says what is wrong ("CRC error", "damaged data", "damaged header"), the
// caller knowing the entry; EndsEarly carries the name (nameForShow) of the entry it cuts, or
// nothing when it cuts the archive's own headers; Unsupported names what is not taken (a
// compression type, a dictionary beyond ACE's 4 MB); MissingVolume comes from the
// VolumeOpener. Reading a password-protected entry's data throws Encrypted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "ArchiveReader.h"

namespace orbelin {

// How many of a file's first bytes AceArchiveStart needs to find an archive behind a
// self-extractor (it searches the first 512 KB); fewer do for an archive at the start.
constexpr std::size_t AceHeadSize = 512 * 1024 + 7 + 4 + 0xFFFF;

// Where an ACE archive's main header, its CRC right, begins in the first bytes of a file:
// at 0, or behind a self-extractor's program; none when they hold none.
std::optional<std::size_t> AceArchiveStart(const void* head, std::size_t size);

class AceReader final : public ArchiveReader {
public:
    // Reads volume 0 from openVolume at once (ArchiveError NotAnArchive when it holds no ACE
    // archive), later volumes when an entry or the set goes on in them: volume 1 is
    // NAME.C00, 2 NAME.C01 and so on; a set ends where its next volume is missing between
    // two entries. Names are stored in the OEM code page and given to decodeName so.
    AceReader(VolumeOpener openVolume, NameDecoder decodeName);
    ~AceReader() override;

    bool NextEntry(ArchiveEntry& entry) override;
    bool NextBlock(const void*& data, std::size_t& size) override;
    std::uint64_t BytesRead() const override;

private:
    class State;
    std::unique_ptr<State> state_;
};

} // namespace orbelin
