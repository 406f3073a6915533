#pragma once
// A test-only ACE archive writer, made from the format's description alone and sharing no
// code with the reader in unpack/ace: no free program writes ACE, so the reader's tests
// unpack what this writes. It writes every part of the format the reader takes: stored
// entries, ACE 1.0 LZ77 and ACE 2.0 blocked data with each mode (LZ77, DELTA, EXE, SOUND,
// PIC) and mode changes, solid archives, volume sets, self-extractor programs before the
// archive, comments, recovery records, 64-bit headers, password-protected (flagged) entries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace acetest {

using Bytes = std::vector<std::uint8_t>;

enum class Method { Stored, Lz77, Blocked };

// A stretch of an entry's data in one ACE 2.0 mode; an entry starts in LZ77.
struct Segment {
    unsigned mode = 0;           // 0 LZ77, 1 DELTA, 2 EXE, 3 to 6 SOUND, 7 PIC
    std::size_t length = 0;      // bytes of the entry; 0 for the rest
    unsigned deltaDistance = 0;  // DELTA: bytes per record
    unsigned deltaLength = 0;    // DELTA: bytes per block, a multiple of deltaDistance
    unsigned exeVariant = 0;     // EXE: 0 16-bit E8 operands, else 32-bit
    unsigned picWidth = 0;       // PIC: bytes per row
    unsigned picPlanes = 1;      // PIC: interleaved planes
    bool announce = false;       // send the mode instruction even when the mode stays
    std::size_t earlyChange = 0; // DELTA: send the next segment's instruction this many bytes
                                 // before this segment's last block ends
};

struct Entry {
    std::string name; // as stored (OEM bytes, "\" between folders)
    Bytes data;
    std::uint32_t attributes = 0x20;
    std::uint32_t dosTime = 0x28221885;
    Method method = Method::Blocked;
    unsigned dictionaryBits = 16;  // 10 to 25 in the header; matches reach 2^min(bits, 22)
    std::vector<Segment> segments; // Blocked: empty for LZ77 throughout
    bool encrypted = false;        // flagged, and its data scrambled in 8-byte blocks
    bool folder = false;
    std::string comment; // a file comment (compressed as the format keeps it)
    Bytes security;      // NT security data (opaque)
};

// Widths to send instead of those the writer would choose: the first block's codes.
struct ForcedCodes {
    Bytes main; // its size is the width count sent
    Bytes length;
    Bytes mainSteps; // the widths' own codes
    Bytes lengthSteps;
};

// What the writer wrote, for tests that check that their cases reach every part of the
// format.
struct Coverage {
    std::array<std::uint64_t, 284> mainSymbols{};
    std::array<std::uint64_t, 255> lengthSymbols{};
    std::array<std::uint64_t, 8> modeInstructions{};
    std::array<std::uint64_t, 3> soundCodes{}; // symbols from each channel's three codes
    std::uint64_t soundZeroRuns = 0;
    std::array<std::uint64_t, 3> picFilters{};
    std::uint64_t exeCarried = 0;   // bytes left to the next EXE chunk
    std::uint64_t earlyChanges = 0; // mode instructions within a DELTA block
};

struct Options {
    std::size_t blockSymbols = 32767; // most symbols per block: codes change after them
    unsigned extraWidths = 0;         // zero widths sent after a code's last used symbol
    bool clampWidthCount = false;     // send the largest width count, which a reader clamps
    unsigned chain = 32;              // match candidates tried per position
    bool shortMatches = true;         // matches of 2 bytes
    bool repeats = true;              // the four last distances
    std::optional<ForcedCodes> forced;
    Coverage* coverage = nullptr; // counted into when given
};

struct Archive {
    std::vector<Entry> entries;
    bool solid = false;
    std::size_t volumeSize = 0; // most bytes per volume; 0 for one volume
    Bytes program;              // a self-extractor's program before the archive
    bool sizes64 = false;       // file headers of type 3
    bool recovery = false;      // a recovery record at the end
    std::string comment;        // the main comment
    std::string advert;         // the AV string
    std::uint32_t dosTime = 0x28221885;
    unsigned host = 0; // 0 MS-DOS, 2 Win32, ...
    unsigned quality = 3;
    Options options;
};

// Entries and segments in one line each.
Entry File(std::string name, Bytes data, Method method = Method::Blocked, std::vector<Segment> segments = {});
Entry Folder(std::string name);
Segment Mode(unsigned mode, std::size_t length);
Segment Delta(std::size_t length, unsigned distance, unsigned blockLength, std::size_t earlyChange = 0);
Segment Exe(std::size_t length, unsigned variant);
Segment Pic(std::size_t length, unsigned width, unsigned planes);

// The volumes of the archive (one unless volumeSize splits it).
std::vector<Bytes> WriteArchive(const Archive& archive);

// ACE's CRC-32 (no final inversion), written apart from the reader's.
std::uint32_t AceCrc(const Bytes& data);

// The codes a width list gives, as the writer assigns them: code bits and widths per
// symbol, for comparing with the format's check vectors.
struct AssignedCode {
    std::vector<std::uint32_t> bits;
    Bytes widths;
};
AssignedCode AssignCode(const Bytes& widths, unsigned maxWidth);

// EXE and DELTA as the writer applies them, for the format's worked examples: the bytes
// the LZ77 coder sees for the given entry bytes.
Bytes FilterCalls(const Bytes& data, bool operands32);
Bytes DeltaBlock(const Bytes& data, unsigned distance, std::uint8_t& last);

} // namespace acetest
