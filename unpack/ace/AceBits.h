#pragma once
// The bits of an ACE entry's packed data: 32-bit little-endian words, each read from its
// most significant bit down.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbelin::ace {

// Thrown by the decoder when the packed data are no valid stream; the reader turns it into
// an ArchiveError that names the entry.
struct CorruptStream {};

// The packed bytes of one entry, across volumes: up to size of them, 0 at their end.
class PackedSource {
public:
    virtual std::size_t ReadPacked(std::uint8_t* buffer, std::size_t size) = 0;

protected:
    ~PackedSource() = default;
};

inline std::uint32_t LoadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Where reading stands: the next bits from the top of `bits`, and the buffered bytes. A hot
// loop holds a copy in local variables (stores into the window could otherwise alias it).
struct BitCursor {
    std::uint64_t bits = 0;
    unsigned count = 0;
    const std::uint8_t* next = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint64_t words = 0; // loaded, zeros past the end included

    // At least 32 bits there after it; false when the buffer had no whole word for it.
    bool TryRefill()
    {
        if (count > 32)
            return true;
        if (end - next < 4)
            return false;
        Load(LoadLe32(next));
        next += 4;
        return true;
    }
    void Load(std::uint32_t word)
    {
        bits |= std::uint64_t(word) << (32 - count);
        count += 32;
        ++words;
    }
    // 1 to 32 bits, after a refill.
    std::uint32_t Peek(unsigned n) const { return std::uint32_t(bits >> (64 - n)); }
    void Skip(unsigned n)
    {
        bits <<= n;
        count -= n;
    }
};

class BitReader {
public:
    void Start(PackedSource& source);
    // After it, at least 32 bits can be peeked: past the data's end they are zeros.
    void Refill()
    {
        if (!at_.TryRefill())
            RefillSlow();
    }
    std::uint32_t Peek(unsigned n) const { return at_.Peek(n); }
    void Skip(unsigned n) { at_.Skip(n); }
    // 0 to 32 bits.
    std::uint32_t Get(unsigned n)
    {
        if (n == 0)
            return 0;
        Refill();
        const std::uint32_t value = Peek(n);
        Skip(n);
        return value;
    }
    // Throws CorruptStream when more bits were taken than the data hold.
    void CheckEnd() const;

    BitCursor Take() const { return at_; }
    void Give(const BitCursor& at) { at_ = at; }

private:
    void RefillSlow();

    PackedSource* source_ = nullptr;
    BitCursor at_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bytes_ = 0; // of packed data read
    bool ended_ = false;
};

// A prefix code's decoding table, indexed by the next maxWidth bits: symbol << 4 | width,
// width 0 where no code begins with those bits.
struct CodeTable {
    static constexpr unsigned LargestWidth = 11;
    std::uint16_t entries[1u << LargestWidth];
    unsigned maxWidth = 0;
};

// Reads a code of `symbols` symbols sent as widths (with its own code of the widths before
// them) and builds its table; throws CorruptStream when the widths make no prefix code.
void ReadCode(BitReader& bits, unsigned symbols, unsigned maxWidth, CodeTable& table);
// The table of the code whose widths are given, in the order the format assigns codes to
// symbols of equal width; false when they make no prefix code.
bool BuildCode(const std::uint8_t* widths, unsigned count, unsigned maxWidth, CodeTable& table);

inline unsigned DecodeSymbol(BitReader& bits, const CodeTable& table)
{
    bits.Refill();
    const unsigned entry = table.entries[bits.Peek(table.maxWidth)];
    const unsigned width = entry & 15;
    if (width == 0)
        throw CorruptStream{};
    bits.Skip(width);
    return entry >> 4;
}

} // namespace orbelin::ace
