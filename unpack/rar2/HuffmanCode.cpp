/*
 * Builds the lookup tables of a canonical code from its code lengths and decodes codes longer than
 * the table. Build counts codes per length, checks that they fit, gives each length its first code
 * and its place in symbols_, then fills the 10-bit table; DecodeLong handles the patterns the
 * table leaves at 0.
 */
#include "HuffmanCode.h"

#include <algorithm>

namespace orbelin::rar {

bool HuffmanCode::Build(const std::uint8_t* lengths, int symbols)
{
    // Each length indexes count, so it must be at most MaxLength; zero lengths are counted and
    // then dropped.
    int count[MaxLength + 1] = {};
    for (int s = 0; s < symbols; ++s)
        ++count[lengths[s]];
    count[0] = 0;

    // left holds the free patterns at the current length: it doubles with each bit and loses the
    // codes used. Lengths {1,1,1} give 2 - 3 = -1 and fail, while {1,2} leave one pattern free,
    // which is allowed.
    int left = 1;
    for (int length = 1; length <= MaxLength; ++length) {
        left = left * 2 - count[length];
        if (left < 0)
            return false;
    }

    // The codes of one length are consecutive from first_, and the next length starts at twice the
    // code past them. For lengths A=1, B=2, C=2 the codes are A 0, B 10 and C 11, and limit_[1] is
    // 1 << 14.
    std::uint32_t code = 0;
    int at = 0;
    for (int length = 1; length <= MaxLength; ++length) {
        first_[length] = code;
        start_[length] = static_cast<std::uint16_t>(at);
        at += count[length];
        code += static_cast<std::uint32_t>(count[length]);
        limit_[length] = code << (MaxLength - length);
        code <<= 1;
    }
    std::uint16_t next[MaxLength + 1];
    std::copy(start_, start_ + MaxLength + 1, next);
    for (int s = 0; s < symbols; ++s)
        if (lengths[s])
            symbols_[next[lengths[s]]++] = static_cast<std::uint16_t>(s);

    std::fill(std::begin(table_), std::end(table_), std::uint16_t{0});
    // A code of length L fills 2^(10-L) entries, one for every pattern that starts with it: in the
    // example, A fills entries 0 to 511, B 512 to 767 and C 768 to 1023.
    for (int length = 1; length <= TableBits; ++length) {
        const int span = 1 << (TableBits - length);
        for (int i = 0; i < count[length]; ++i) {
            const auto entry = static_cast<std::uint16_t>(symbols_[start_[length] + i] << 4 | length);
            const std::uint32_t from = (first_[length] + static_cast<std::uint32_t>(i)) << (TableBits - length);
            std::fill(table_ + from, table_ + from + span, entry);
        }
    }
    return true;
}

int HuffmanCode::DecodeLong(BitInput& in, std::uint32_t bits) const
{
    // Canonical codes, aligned to 15 bits, grow with their length.
    for (int length = TableBits + 1; length <= MaxLength; ++length) {
        if (bits < limit_[length]) {
            in.Skip(length);
            // The pattern's first length bits, minus that length's first code, give the symbol's
            // rank within its length.
            return symbols_[start_[length] + ((bits >> (MaxLength - length)) - first_[length])];
        }
    }
    return -1;
}

} // namespace orbelin::rar
