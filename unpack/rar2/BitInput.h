#pragma once
// The packed data of one entry as a stream of bits, most significant bit of each byte
// first, read ahead 64 bits at a time. Past the end of the data it reads zero bits, and it
// fails (ArchiveError Damaged) only once such bits have really been taken.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace orbelin::rar {

// Where the packed bytes come from: 0 once they have ended.
class PackedInput {
public:
    virtual ~PackedInput() = default;
    virtual std::size_t ReadPacked(unsigned char* buffer, std::size_t size) = 0;
};

class BitInput {
public:
    BitInput();

    // Starts over on `source`, dropping whatever was read ahead.
    void Start(PackedInput& source);

    // At least 57 bits ready to peek at.
    void Fill()
    {
        if (end_ - next_ >= 8) {
            // Loads 8 bytes; the bits beyond the whole bytes taken are read again next time.
            std::uint64_t word = 0;
            for (int i = 0; i < 8; ++i)
                word = word << 8 | next_[i];
            bits_ |= word >> count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            FillSlowly();
        }
    }
    // The next n bits (1 to 32) as a number, first bit highest.
    std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
    void Skip(int n)
    {
        bits_ <<= n;
        count_ -= n;
    }
    std::uint32_t Take(int n)
    {
        if (n == 0)
            return 0;
        const std::uint32_t value = Peek(n);
        Skip(n);
        return value;
    }
    // Whether bits past the end of the data were taken.
    bool PastEnd() const { return count_ < padding_; }

private:
    void FillSlowly();

    static constexpr std::size_t BufferSize = 1 << 16;
    std::unique_ptr<unsigned char[]> buffer_;
    PackedInput* source_ = nullptr;
    const unsigned char* next_ = nullptr;
    const unsigned char* end_ = nullptr;
    bool exhausted_ = false;
    std::uint64_t bits_ = 0; // left-aligned
    int count_ = 0;          // bits of bits_ that are the stream's
    int padding_ = 0;        // how many of those, at their end, are zeros past the data
};

} // namespace orbelin::rar
