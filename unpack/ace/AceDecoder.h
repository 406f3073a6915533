#pragma once
// The data of one ACE entry: stored, ACE 1.0's LZ77, or ACE 2.0's blocked modes (LZ77,
// DELTA, EXE, SOUND, PIC), into a sliding window that a solid archive keeps from entry to
// entry, handed out in pieces.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "AceBits.h"
#include "AceHeaders.h"
#include "AcePic.h"
#include "AceSound.h"

namespace orbelin::ace {

struct EntryData {
    Compression compression = Compression::Stored;
    std::uint64_t size = 0;
    unsigned dictionaryBits = 10; // 10 to LargestDictionaryBits
    bool solid = false;           // the window of the entries before stays
};

// The EXE mode's x86 call and jump operands, made relative again. `bytes` start at file
// offset `offset`; scanning starts at `from` and stops where fewer than 5 bytes are left;
// returns where it stopped.
std::size_t UnfilterCalls(std::uint8_t* bytes, std::size_t size, std::size_t from, std::uint64_t offset,
                          bool operands32);
// Where the bytes kept for the next EXE chunk begin (size when none): the first E8 or E9
// after the byte the scan stopped at.
std::size_t CarryStart(const std::uint8_t* bytes, std::size_t size, std::size_t stop);
// The DELTA mode: a running sum, then `distance` planes woven into records.
void UndoDelta(const std::uint8_t* in, std::uint8_t* out, std::size_t size, unsigned distance, std::uint8_t& last);

class Decoder {
public:
    // Starts an entry's data, read from source; throws CorruptStream when its data cannot
    // be ACE's.
    void Start(const EntryData& entry, PackedSource& source);
    // The entry's next piece of data, valid until the next call; false after the last,
    // when the packed bits have been checked.
    bool Next(const std::uint8_t*& data, std::size_t& size);

private:
    enum Mode : unsigned { Lz = 0, Delta = 1, Exe = 2, FirstSound = 3, LastSound = 6, Pic = 7 };
    struct Instruction {
        unsigned mode = Lz;
        unsigned deltaDistance = 0;
        unsigned deltaLength = 0;
        unsigned exeVariant = 0;
    };

    void PrepareWindow(std::uint64_t before);
    void Step();
    void StoredStep();
    void LzStep();
    void DeltaStep();
    void ExeStep();
    void SoundStep();
    void PicStep();
    bool DecodeLz(std::uint64_t target);
    void ReadLzCodes();
    Instruction ReadInstruction();
    void ApplyMode(const Instruction& instruction);
    std::uint64_t Target(std::uint64_t wanted) const;
    void Queue(const std::uint8_t* data, std::size_t size);
    void QueueWindow();
    void TakeWindow(std::vector<std::uint8_t>& into, std::size_t most);
    void AppendToWindow(const std::uint8_t* data, std::size_t size);

    EntryData entry_;
    PackedSource* source_ = nullptr;
    BitReader bits_;

    // The window: a ring of winSize_ bytes (twice the dictionary at least) and some slack,
    // into which a match copy may write a few bytes too many.
    std::vector<std::uint8_t> window_;
    std::size_t winSize_ = 0;
    std::size_t winPos_ = 0;
    std::uint64_t dictionary_ = 0; // the farthest a match may reach
    std::uint64_t history_ = 0;    // bytes in the window from the entries before
    std::uint64_t generated_ = 0;  // this entry's bytes put into the window
    std::uint64_t consumed_ = 0;   // ... and taken from it by the mode that handles them
    std::uint64_t queued_ = 0;     // this entry's bytes handed out or queued

    std::array<std::pair<const std::uint8_t*, std::size_t>, 6> pieces_;
    std::size_t pieceCount_ = 0;
    std::size_t nextPiece_ = 0;

    Mode mode_ = Lz;
    Instruction instruction_;
    CodeTable mainCode_;
    CodeTable lengthCode_;
    unsigned lzSymbolsLeft_ = 0;
    std::uint32_t distances_[4] = {}; // the last distances, the most recent first

    std::optional<Instruction> pending_; // met within a DELTA block, for after it
    unsigned deltaDistance_ = 0;
    unsigned deltaLength_ = 0;
    std::uint8_t deltaLast_ = 0;
    std::vector<std::uint8_t> deltaIn_;
    std::vector<std::uint8_t> deltaOut_;

    bool exeOperands32_ = false;
    std::vector<std::uint8_t> exe_; // bytes not yet handed out, from file offset exeBase_
    std::uint64_t exeBase_ = 0;
    std::size_t exeScan_ = 0;   // where the scan goes on
    std::size_t exeHanded_ = 0; // queued from the front, dropped at the next step

    SoundDecoder sound_;
    PicDecoder pic_;
    std::vector<std::uint8_t> out_; // stored data, PIC rows
};

} // namespace orbelin::ace
