#pragma once
// A canonical Huffman code of up to 15 bits, read most significant bit first: codes of
// up to TableBits bits come from one table look-up, longer ones from the limits of each
// length.
#include <cstdint>

#include "BitInput.h"

namespace orbelin::rar {

class HuffmanCode {
public:
    static constexpr int MaxLength = 15;
    static constexpr int MaxSymbols = 298;

    // From each symbol's code length (0: unused); false when the lengths ask for more codes
    // than there are. An incomplete code is fine: its missing patterns fail when read.
    bool Build(const std::uint8_t* lengths, int symbols);

    // The next symbol, or -1 for a bit pattern that is no code. Needs 15 bits filled.
    int Decode(BitInput& in) const
    {
        const std::uint32_t bits = in.Peek(MaxLength);
        const std::uint16_t entry = table_[bits >> (MaxLength - TableBits)];
        if (entry & 0xF) {
            in.Skip(entry & 0xF);
            return entry >> 4;
        }
        return DecodeLong(in, bits);
    }

private:
    static constexpr int TableBits = 10;
    int DecodeLong(BitInput& in, std::uint32_t bits) const;

    std::uint16_t table_[1 << TableBits]; // symbol << 4 | length, 0 for longer codes
    std::uint32_t limit_[MaxLength + 1];  // first pattern, 15 bits wide, past the codes of a length
    std::uint32_t first_[MaxLength + 1];  // first code of a length
    std::uint16_t start_[MaxLength + 1];  // where a length's symbols start in symbols_
    std::uint16_t symbols_[MaxSymbols];   // by length, then by symbol
};

} // namespace orbelin::rar
