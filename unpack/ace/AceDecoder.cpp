/*
 * Turns one entry's packed bits into pieces of output. Next calls Step until something is queued,
 * and Step either copies stored bytes or runs the current mode's step. Every mode except stored
 * and PIC decodes LZ77 symbols into the ring window_ through DecodeLz. The bytes are then taken
 * out in order of consumed_: QueueWindow hands them out straight from the ring, and TakeWindow
 * copies them into the DELTA or EXE buffer. A mode symbol stops a decode run, and ApplyMode
 * switches mode_ only after the bytes decoded so far are dealt with. Start must come first, and
 * for a solid entry it keeps the ring's bytes, counted in history_, as matchable history.
 */
#include "AceDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orbelin::ace {

namespace {

// Main alphabet: 0–255 literals, 256–259 repeat one of the last four distances, 260–282 a new
// distance (symbol 282 reaches 2^22), 283 a mode change.
constexpr unsigned MainSymbols = 284;
constexpr unsigned LengthSymbols = 255;
// Code tables are looked up by 11 peeked bits; an entry holds the code length in its low 4 bits
// and the symbol above them.
constexpr unsigned LzWidth = 11;
constexpr unsigned ModeSymbol = 283;
// Bytes decoded before they are handed out: a match may add 258 more, the window is at
// least four times as large.
constexpr std::size_t BlockTarget = 256 * 1024;
// Together with twice the dictionary, this keeps the ring a power of two, so `& (size - 1)` wraps
// a position.
constexpr std::size_t SmallestWindow = 1 << 20;
// Room past the ring for the up to 7 extra bytes CopyMatch's 8-byte copies write.
constexpr std::size_t WindowSlack = 16;

// Copies a match within the ring; where neither end wraps, 8 bytes at a time, writing up to
// 7 bytes past the match: they land in the slack, or on bytes older than any distance may
// reach (the ring is twice the dictionary), which later bytes overwrite.
inline void CopyMatch(std::uint8_t* window, std::size_t pos, std::size_t distance, std::size_t length, std::size_t size)
{
    const std::size_t mask = size - 1;
    // Unsigned wrap plus the mask gives the source position even when it lies before the ring's
    // start.
    const std::size_t from = (pos - distance) & mask;
    if (pos + length <= size && from + length <= size) {
        std::uint8_t* to = window + pos;
        const std::uint8_t* source = window + from;
        // With a gap of 8 or more, every 8-byte chunk's source bytes are final before that chunk
        // is written.
        if (distance >= 8) {
            for (std::size_t k = 0; k < length; k += 8)
                std::memcpy(to + k, source + k, 8);
        } else if (distance == 1) {
            // Distance 1 repeats the one byte before the match.
            std::memset(to, *source, length);
        } else {
            // Distances 2 to 7 overlap the bytes being written; byte by byte, each read sees a
            // byte already written, so distance 3 over "abc" gives "abcabc...".
            for (std::size_t k = 0; k < length; ++k)
                to[k] = source[k];
        }
    } else {
        // One end wraps: every position is masked.
        for (std::size_t k = 0; k < length; ++k)
            window[(pos + k) & mask] = window[(from + k) & mask];
    }
}

} // namespace

std::size_t UnfilterCalls(std::uint8_t* bytes, std::size_t size, std::size_t from, std::uint64_t offset,
                          bool operands32)
{
    std::size_t i = from;
    // At least 5 bytes (opcode and a 4-byte operand) must remain from i.
    while (i + 4 < size) {
        // Eight bytes at a time past those that are neither E8 nor E9 (a byte b is one of
        // them when (b ^ E8) & FE is 0; the test below finds a zero byte).
        constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
        // Needs 13 bytes, so after a skip of 8 the outer loop's 5-byte rule still holds and the
        // stop point is the same as a byte-by-byte scan.
        while (i + 12 < size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            const std::uint64_t x = (word ^ 0xE8E8E8E8E8E8E8E8) & 0xFEFEFEFEFEFEFEFE;
            // Nonzero when some byte of x is zero, that is, some byte is E8 or E9; the byte loop
            // then finds which.
            if (((x - Ones) & ~x & Highs) != 0)
                break;
            i += 8;
        }
        const std::uint8_t op = bytes[i];
        if (op == 0xE8 && operands32) {
            // The stored absolute target minus the opcode's file offset gives the relative operand
            // back, mod 2^32: stored 0x1200 at offset 0x100 gives 0x1100.
            const std::uint32_t value = LoadLe32(bytes + i + 1) - std::uint32_t(offset + i);
            for (int k = 0; k < 4; ++k)
                bytes[i + 1 + k] = std::uint8_t(value >> (8 * k));
            // The operand is skipped so its bytes are never taken as opcodes.
            i += 5;
        } else if (op == 0xE8 || op == 0xE9) {
            // E9 always, and E8 unless operands32, carry a 16-bit operand, undone mod 2^16 the
            // same way.
            const std::uint16_t value = std::uint16_t((bytes[i + 1] | bytes[i + 2] << 8) - std::uint16_t(offset + i));
            bytes[i + 1] = std::uint8_t(value);
            bytes[i + 2] = std::uint8_t(value >> 8);
            i += 3;
        } else {
            ++i;
        }
    }
    return i;
}

std::size_t CarryStart(const std::uint8_t* bytes, std::size_t size, std::size_t stop)
{
    // Only bytes from stop + 1 on are looked at; size when none is E8 or E9.
    for (std::size_t k = stop + 1; k < size; ++k)
        if (bytes[k] == 0xE8 || bytes[k] == 0xE9)
            return k;
    return size;
}

void UndoDelta(const std::uint8_t* in, std::uint8_t* out, std::size_t size, unsigned distance, std::uint8_t& last)
{
    // The input holds the planes one after another, each planeSize bytes; the sum runs through all
    // of them and on into the next call through last. With distance 2 and in {1,1,2,2} from 0:
    // sums 1,2,4,6 are woven to {1,4,2,6}.
    const std::size_t planeSize = size / distance;
    for (std::size_t plane = 0; plane < distance; ++plane)
        for (std::size_t q = 0; q < planeSize; ++q) {
            last = std::uint8_t(in[plane * planeSize + q] + last);
            out[q * distance + plane] = last;
        }
}

void Decoder::Start(const EntryData& entry, PackedSource& source)
{
    // Taken before generated_ is reset: the history of the entries before plus what the last entry
    // put into the ring.
    const std::uint64_t before = entry.solid ? history_ + generated_ : 0;
    entry_ = entry;
    source_ = &source;
    generated_ = consumed_ = queued_ = 0;
    pieceCount_ = nextPiece_ = 0;
    mode_ = Lz;
    lzSymbolsLeft_ = 0;
    std::fill(std::begin(distances_), std::end(distances_), 0);
    pending_.reset();
    deltaLast_ = 0;
    deltaIn_.clear();
    exe_.clear();
    exeBase_ = exeScan_ = exeHanded_ = 0;
    history_ = 0;
    // A stored entry of a solid archive still goes into the window so later entries can match into
    // it; a stored non-solid one needs no window.
    if (entry.compression != Compression::Stored || entry.solid) {
        const std::uint64_t dictionary = std::uint64_t(1) << entry.dictionaryBits;
        // A solid archive keeps the largest dictionary met, so the ring never shrinks under its
        // history.
        dictionary_ = entry.solid ? std::max(dictionary_, dictionary) : dictionary;
        PrepareWindow(before);
        // Only as many bytes as the ring holds can be reached.
        history_ = std::min<std::uint64_t>(before, winSize_);
    }
    // Only compressed data is read as bits; stored data is read from source directly.
    if (entry.compression != Compression::Stored)
        bits_.Start(source);
}

// A ring of twice the dictionary at least; when a solid archive's dictionary grows, the
// ring keeps the last `before` bytes.
void Decoder::PrepareWindow(std::uint64_t before)
{
    // Both terms are powers of two, so the ring size is one too.
    const std::size_t wanted = std::max<std::size_t>(std::size_t(2 * dictionary_), SmallestWindow);
    // A big enough ring is reused in place; history_ bounds which of its old bytes are reachable.
    if (wanted <= winSize_)
        return;
    std::vector<std::uint8_t> grown(wanted + WindowSlack);
    const std::size_t keep = std::size_t(std::min<std::uint64_t>(before, winSize_));
    for (std::size_t k = 0; k < keep; ++k)
        grown[k] = window_[(winPos_ - keep + k) & (winSize_ - 1)];
    window_.swap(grown);
    winSize_ = wanted;
    winPos_ = keep;
}

bool Decoder::Next(const std::uint8_t*& data, std::size_t& size)
{
    // A step may queue nothing (DELTA still collecting, EXE holding a tail), so steps repeat until
    // a piece appears.
    while (nextPiece_ == pieceCount_) {
        // Slots are reused only here, after every piece from the last step was handed out.
        nextPiece_ = pieceCount_ = 0;
        // The end is known by queued_ reaching the entry size; CheckEnd then checks the packed
        // bits for compressed data.
        if (queued_ == entry_.size) {
            if (entry_.compression != Compression::Stored)
                bits_.CheckEnd();
            return false;
        }
        Step();
    }
    data = pieces_[nextPiece_].first;
    size = pieces_[nextPiece_].second;
    ++nextPiece_;
    return true;
}

void Decoder::Step()
{
    // Handed-out EXE bytes are dropped only now, since the pieces pointed into exe_ until this
    // call; exeBase_ moves on so exe_[0] keeps its file offset.
    if (exeHanded_ > 0) {
        exe_.erase(exe_.begin(), exe_.begin() + std::ptrdiff_t(exeHanded_));
        exeBase_ += exeHanded_;
        exeScan_ -= exeHanded_;
        exeHanded_ = 0;
    }
    if (entry_.compression == Compression::Stored)
        return StoredStep();
    switch (mode_) {
    case Lz: return LzStep();
    case Delta: return DeltaStep();
    case Exe: return ExeStep();
    case Pic: return PicStep();
    default: return SoundStep();
    }
}

std::uint64_t Decoder::Target(std::uint64_t wanted) const
{
    // Clamped to the entry's end: size 100, generated 90, wanted 256 KiB gives 100.
    return generated_ + std::min(wanted, entry_.size - generated_);
}

void Decoder::Queue(const std::uint8_t* data, std::size_t size)
{
    // Empty pieces are skipped, so Next never hands out size 0.
    if (size == 0)
        return;
    pieces_[pieceCount_++] = {data, size};
    queued_ += size;
}

void Decoder::QueueWindow()
{
    // The unconsumed bytes are the newest ones, just before winPos_; BlockTarget stays below the
    // ring size, so they are all still there.
    const std::size_t size = std::size_t(generated_ - consumed_);
    const std::size_t start = (winPos_ - size) & (winSize_ - 1);
    // A run that wraps becomes two pieces: ring 16, winPos_ 3, size 5 gives 2 bytes from 14 and 3
    // from 0.
    const std::size_t first = std::min(size, winSize_ - start);
    Queue(window_.data() + start, first);
    Queue(window_.data(), size - first);
    consumed_ = generated_;
}

void Decoder::TakeWindow(std::vector<std::uint8_t>& into, std::size_t most)
{
    // At most `most` bytes in into in all; what is left stays unconsumed for the next call.
    const std::size_t size = std::size_t(std::min<std::uint64_t>(generated_ - consumed_, most - into.size()));
    // Start counts from all unconsumed bytes so the oldest are taken first.
    const std::size_t start = (winPos_ - std::size_t(generated_ - consumed_)) & (winSize_ - 1);
    const std::size_t first = std::min(size, winSize_ - start);
    into.insert(into.end(), window_.data() + start, window_.data() + start + first);
    into.insert(into.end(), window_.data(), window_.data() + (size - first));
    consumed_ += size;
}

void Decoder::AppendToWindow(const std::uint8_t* data, std::size_t size)
{
    // Bytes made outside the ring count as generated and consumed at once, so nothing queues them
    // a second time.
    generated_ += size;
    consumed_ += size;
    if (size > winSize_) {
        // Only the last winSize_ bytes can be kept; the earlier ones would be overwritten anyway.
        data += size - winSize_;
        size = winSize_;
    }
    const std::size_t first = std::min(size, winSize_ - winPos_);
    std::memcpy(window_.data() + winPos_, data, first);
    std::memcpy(window_.data(), data + first, size - first);
    winPos_ = (winPos_ + size) & (winSize_ - 1);
}

void Decoder::StoredStep()
{
    // At most BlockTarget bytes per step, fewer at the entry's end.
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(BlockTarget, entry_.size - queued_));
    out_.resize(BlockTarget);
    std::size_t got = 0;
    while (got < wanted) {
        const std::size_t read = source_->ReadPacked(out_.data() + got, wanted - got);
        // The source ended before the entry's size.
        if (read == 0)
            throw CorruptStream{};
        got += read;
    }
    if (entry_.solid)
        AppendToWindow(out_.data(), got);
    Queue(out_.data(), got);
}

void Decoder::ReadLzCodes()
{
    // Each block of symbols has its own two prefix codes, then a 15-bit count of the symbols they
    // cover.
    ReadCode(bits_, MainSymbols, LzWidth, mainCode_);
    ReadCode(bits_, LengthSymbols, LzWidth, lengthCode_);
    lzSymbolsLeft_ = bits_.Get(15);
    // A zero count is rejected; otherwise the decrement in DecodeLz would wrap lzSymbolsLeft_.
    if (lzSymbolsLeft_ == 0)
        throw CorruptStream{};
}

// Decodes LZ77 symbols into the window until `target` bytes of the entry are there (the
// last match may reach past it, never past the entry's end); true when a mode change
// stopped it, its instruction in instruction_.
bool Decoder::DecodeLz(std::uint64_t target)
{
    // Works on local copies of the position, the count and a cursor taken out of bits_; the cursor
    // must be given back before any call that reads bits_ and at the end.
    std::uint8_t* const window = window_.data();
    const std::size_t size = winSize_;
    const std::size_t mask = size - 1;
    const std::uint64_t end = entry_.size;
    const bool modes = entry_.compression == Compression::Blocked;
    std::size_t pos = winPos_;
    std::uint64_t generated = generated_;
    BitCursor bits = bits_.Take();
    const auto refill = [&] {
        // When the cursor runs dry, bits_ refills it from the source.
        if (!bits.TryRefill()) {
            bits_.Give(bits);
            bits_.Refill();
            bits = bits_.Take();
        }
    };
    const auto decode = [&](const CodeTable& code) {
        refill();
        const unsigned entry = code.entries[bits.Peek(LzWidth)];
        // A length of 0 means no code begins with these bits.
        if ((entry & 15) == 0)
            throw CorruptStream{};
        bits.Skip(entry & 15);
        return entry >> 4;
    };
    bool changed = false;
    while (generated < target) {
        if (lzSymbolsLeft_ == 0) {
            bits_.Give(bits);
            ReadLzCodes();
            bits = bits_.Take();
        }
        --lzSymbolsLeft_;
        const unsigned symbol = decode(mainCode_);
        if (symbol < 256) {
            window[pos] = std::uint8_t(symbol);
            pos = (pos + 1) & mask;
            ++generated;
            continue;
        }
        std::uint32_t stored;
        unsigned length;
        // A repeat moves the chosen distance to the front and shifts the newer ones down:
        // {a,b,c,d} with symbol 258 gives {c,a,b,d}; base length 2 for slots 0–1, 3 for 2–3.
        if (symbol < 260) {
            const unsigned slot = symbol - 256;
            stored = distances_[slot];
            for (unsigned k = slot; k > 0; --k)
                distances_[k] = distances_[k - 1];
            length = slot < 2 ? 2 : 3;
        } else if (symbol < ModeSymbol) {
            const unsigned extra = symbol - 261;
            stored = symbol - 260;
            if (symbol > 261) {
                refill();
                stored = (1u << extra) | bits.Peek(extra);
                bits.Skip(extra);
            }
            distances_[3] = distances_[2];
            distances_[2] = distances_[1];
            distances_[1] = distances_[0];
            length = stored < 256 ? 2 : stored < 8192 ? 3 : 4;
        } else if (symbol == ModeSymbol && modes) {
            bits_.Give(bits);
            instruction_ = ReadInstruction();
            changed = true;
            break;
        } else {
            throw CorruptStream{};
        }
        distances_[0] = stored;
        const unsigned lengthSymbol = decode(lengthCode_);
        if (lengthSymbol >= LengthSymbols)
            throw CorruptStream{};
        length += lengthSymbol;
        const std::uint64_t distance = std::uint64_t(stored) + 1;
        // A match may not reach past the dictionary or the bytes present (history plus this
        // entry), nor past the entry's end; it may pass target.
        if (distance > dictionary_ || distance > history_ + generated || length > end - generated)
            throw CorruptStream{};
        CopyMatch(window, pos, std::size_t(distance), length, size);
        pos = (pos + length) & mask;
        generated += length;
    }
    if (!changed)
        bits_.Give(bits);
    winPos_ = pos;
    generated_ = generated;
    return changed;
}

Decoder::Instruction Decoder::ReadInstruction()
{
    Instruction instruction;
    // An 8-bit mode; DELTA adds an 8-bit distance and 17-bit length, EXE an 8-bit variant, and
    // modes 3 to 7 nothing.
    instruction.mode = bits_.Get(8);
    if (instruction.mode == Delta) {
        instruction.deltaDistance = bits_.Get(8);
        instruction.deltaLength = bits_.Get(17);
    } else if (instruction.mode == Exe) {
        instruction.exeVariant = bits_.Get(8);
    } else if (instruction.mode > Pic) {
        throw CorruptStream{};
    }
    return instruction;
}

void Decoder::ApplyMode(const Instruction& instruction)
{
    const Mode old = mode_;
    mode_ = Mode(instruction.mode);
    switch (mode_) {
    case Lz: break;
    case Delta:
        // Whole records only, so UndoDelta splits a full block into equal planes.
        if (instruction.deltaDistance == 0 || instruction.deltaLength == 0 ||
            instruction.deltaLength % instruction.deltaDistance != 0)
            throw CorruptStream{};
        deltaDistance_ = instruction.deltaDistance;
        deltaLength_ = instruction.deltaLength;
        deltaIn_.reserve(deltaLength_);
        break;
    case Exe:
        exeOperands32_ = instruction.exeVariant != 0;
        // EXE after EXE keeps exe_, its offsets and the carried tail; a fresh EXE starts at file
        // offset consumed_.
        if (old != Exe) {
            exe_.clear();
            exeBase_ = consumed_;
            exeScan_ = exeHanded_ = 0;
        }
        break;
    case Pic:
        // The PIC header is read only on entering PIC; PIC after PIC keeps width and models.
        if (old != Pic)
            pic_.Enter(bits_);
        break;
    default:
        // A new sound mode is entered; the same one restarts its run.
        if (mode_ != old)
            sound_.Enter(mode_);
        else
            sound_.RestartRun();
        break;
    }
    // Bytes that a match wrote past a DELTA block's end come before what SOUND or PIC make.
    if (mode_ >= FirstSound)
        QueueWindow();
}

void Decoder::LzStep()
{
    bool changed = false;
    // Bytes another mode left unconsumed (a match past a DELTA block's end) are queued first,
    // without decoding more.
    if (consumed_ == generated_)
        changed = DecodeLz(Target(BlockTarget));
    QueueWindow();
    // The mode is applied after this step's bytes are queued, so they come out before the new
    // mode's.
    if (changed)
        ApplyMode(instruction_);
}

// One DELTA block: its bytes decoded, summed and woven. A mode change met after its first
// byte waits for its end; one met before it ends the (empty) block at once.
void Decoder::DeltaStep()
{
    for (;;) {
        TakeWindow(deltaIn_, deltaLength_);
        // The block is full, or the entry ended and cut it short.
        if (deltaIn_.size() == deltaLength_ || generated_ == entry_.size)
            break;
        // Decodes only what the block still lacks.
        if (DecodeLz(Target(deltaLength_ - deltaIn_.size()))) {
            if (deltaIn_.empty() && consumed_ == generated_)
                return ApplyMode(instruction_);
            // The change waits until the block's bytes are queued.
            pending_ = instruction_;
        }
    }
    const std::size_t size = deltaIn_.size();
    // A block cut short by the entry's end must still hold whole records.
    if (size % deltaDistance_ != 0)
        throw CorruptStream{};
    deltaOut_.resize(size);
    UndoDelta(deltaIn_.data(), deltaOut_.data(), size, deltaDistance_, deltaLast_);
    deltaIn_.clear();
    Queue(deltaOut_.data(), size);
    if (pending_) {
        const Instruction next = *pending_;
        pending_.reset();
        ApplyMode(next);
    }
}

// EXE: the bytes whose scan is done are handed out; a chunk's end (a mode change) hands out
// the rest but for a tail from an E8 or E9 on, which the next chunk takes if it is EXE too.
void Decoder::ExeStep()
{
    bool changed = false;
    // Decodes only when every byte is in exe_ and the entry has more.
    if (consumed_ == generated_ && generated_ < entry_.size)
        changed = DecodeLz(Target(BlockTarget));
    TakeWindow(exe_, std::numeric_limits<std::size_t>::max());
    // The scan goes on where it stopped, with exeBase_ giving exe_'s file offset so the operands
    // are undone against file positions.
    exeScan_ = UnfilterCalls(exe_.data(), exe_.size(), exeScan_, exeBase_, exeOperands32_);
    const std::size_t size = exe_.size();
    if (!changed) {
        // At the entry's end what the scan left is handed out as it is.
        const std::size_t ready = generated_ == entry_.size ? size : exeScan_;
        Queue(exe_.data(), ready);
        exeHanded_ = exeScan_ = ready;
        return;
    }
    // A mode change hands out bytes up to the first E8 or E9 after the scan's stop; if the next
    // chunk is also EXE, that tail waits for it.
    const std::size_t carry = CarryStart(exe_.data(), size, exeScan_);
    Queue(exe_.data(), carry);
    if (instruction_.mode != Exe)
        Queue(exe_.data() + carry, size - carry);
    // These bytes are dropped at the next Step, after Next has handed them out.
    exeHanded_ = exeScan_ = instruction_.mode == Exe ? carry : size;
    ApplyMode(instruction_);
}

void Decoder::SoundStep()
{
    std::size_t produced = 0;
    // The sound decoder writes into the ring at winPos_ with the ring's mask, at most up to
    // Target; produced is counted into generated_ and queued from the ring.
    const bool changed = sound_.Decode(bits_, window_.data(), winSize_ - 1, winPos_,
                                       std::size_t(Target(BlockTarget) - generated_), produced);
    generated_ += produced;
    QueueWindow();
    if (changed)
        ApplyMode(ReadInstruction());
}

void Decoder::PicStep()
{
    out_.clear();
    bool changed = false;
    // Rows are gathered up to about BlockTarget; the last row may pass it.
    while (generated_ < entry_.size && out_.size() < BlockTarget) {
        // Each row follows a 1 bit; a 0 bit ends PIC and an instruction follows.
        if (bits_.Get(1) == 0) {
            changed = true;
            break;
        }
        pic_.DecodeRow(bits_);
        // The last row is cut at the entry's end.
        const std::size_t size = std::size_t(std::min<std::uint64_t>(pic_.Width(), entry_.size - generated_));
        out_.insert(out_.end(), pic_.Row(), pic_.Row() + size);
        // Rows go into the ring too, so later LZ77 matches can reach them.
        AppendToWindow(pic_.Row(), size);
    }
    Queue(out_.data(), out_.size());
    if (changed)
        ApplyMode(ReadInstruction());
}

} // namespace orbelin::ace
