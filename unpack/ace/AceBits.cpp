#include "AceBits.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orbelin::ace {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;
// The most widths a code sends: the largest alphabet (289) and one more, which the width
// count may reach.
constexpr unsigned MostWidths = 290;
constexpr unsigned WidthCodeWidth = 7;

// Sorts widths from the longest down, carrying each symbol with its width. The order of
// equal widths is part of the format: it decides which symbol gets which code, so this is
// the exact partitioning the format's codes were assigned with, not any sort.
void SortWidths(std::uint8_t* widths, std::uint16_t* symbols, int low, int high)
{
    const std::uint8_t pivot = widths[high];
    int i = low;
    int j = high;
    do {
        while (widths[i] > pivot)
            ++i;
        while (widths[j] < pivot)
            --j;
        if (i <= j) {
            std::swap(widths[i], widths[j]);
            std::swap(symbols[i], symbols[j]);
            ++i;
            --j;
        }
    } while (i < j);
    const auto sortPart = [&](int from, int to) {
        if (from >= to)
            return;
        if (to - from >= 2) {
            SortWidths(widths, symbols, from, to);
        } else if (widths[from] < widths[to]) {
            std::swap(widths[from], widths[to]);
            std::swap(symbols[from], symbols[to]);
        }
    };
    sortPart(low, j);
    sortPart(i, high);
}

} // namespace

void BitReader::Start(PackedSource& source)
{
    source_ = &source;
    buffer_.resize(BufferSize);
    at_ = BitCursor{};
    at_.next = at_.end = buffer_.data();
    bytes_ = 0;
    ended_ = false;
}

void BitReader::RefillSlow()
{
    std::size_t left = at_.end - at_.next;
    if (!ended_) {
        std::memmove(buffer_.data(), at_.next, left);
        while (left < BufferSize) {
            const std::size_t got = source_->ReadPacked(buffer_.data() + left, BufferSize - left);
            if (got == 0) {
                ended_ = true;
                break;
            }
            left += got;
            bytes_ += got;
        }
        at_.next = buffer_.data();
        at_.end = at_.next + left;
        if (at_.TryRefill())
            return;
    }
    // Past the data's end: what is left, then zeros, which may be peeked but not taken.
    CheckEnd();
    std::uint8_t last[4] = {};
    std::memcpy(last, at_.next, left);
    at_.next = at_.end;
    at_.Load(LoadLe32(last));
}

void BitReader::CheckEnd() const
{
    if (at_.words * 32 - at_.count > bytes_ * 8)
        throw CorruptStream{};
}

bool BuildCode(const std::uint8_t* widths, unsigned count, unsigned maxWidth, CodeTable& table)
{
    std::uint8_t sorted[MostWidths];
    std::uint16_t symbols[MostWidths];
    for (unsigned i = 0; i < count; ++i) {
        if (widths[i] > maxWidth)
            return false;
        sorted[i] = widths[i];
        symbols[i] = std::uint16_t(i);
    }
    if (count > 1)
        SortWidths(sorted, symbols, 0, int(count) - 1);
    unsigned used = 0;
    while (used < count && sorted[used] != 0)
        ++used;
    // A code of one symbol (or none) still spends one bit on it.
    if (used < 2) {
        sorted[0] = 1;
        used = 1;
    }
    const std::size_t size = std::size_t(1) << maxWidth;
    std::size_t filled = 0;
    for (unsigned n = used; n-- > 0;) {
        const std::size_t span = size >> sorted[n];
        if (size - filled < span)
            return false;
        std::fill_n(table.entries + filled, span, std::uint16_t(symbols[n] << 4 | sorted[n]));
        filled += span;
    }
    std::fill(table.entries + filled, table.entries + size, std::uint16_t(0));
    table.maxWidth = maxWidth;
    return true;
}

void ReadCode(BitReader& bits, unsigned symbols, unsigned maxWidth, CodeTable& table)
{
    const unsigned count = std::min(bits.Get(9) + 1, symbols + 1);
    const unsigned lower = bits.Get(4);
    const unsigned upper = bits.Get(4);
    // The widths' own code: symbols below `upper` are steps from the width before, `upper`
    // a run of zero steps.
    std::uint8_t stepWidths[16];
    for (unsigned i = 0; i <= upper; ++i)
        stepWidths[i] = std::uint8_t(bits.Get(3));
    CodeTable stepCode;
    if (!BuildCode(stepWidths, upper + 1, WidthCodeWidth, stepCode))
        throw CorruptStream{};
    std::uint8_t widths[MostWidths];
    for (unsigned i = 0; i < count;) {
        const unsigned step = DecodeSymbol(bits, stepCode);
        if (step < upper) {
            widths[i++] = std::uint8_t(step);
        } else {
            const unsigned run = std::min(bits.Get(4) + 4, count - i);
            std::fill_n(widths + i, run, std::uint8_t(0));
            i += run;
        }
    }
    for (unsigned i = 1; upper > 0 && i < count; ++i)
        widths[i] = std::uint8_t((widths[i] + widths[i - 1]) % upper);
    for (unsigned i = 0; i < count; ++i)
        widths[i] = widths[i] ? std::uint8_t(widths[i] + lower) : 0;
    if (!BuildCode(widths, count, maxWidth, table))
        throw CorruptStream{};
}

} // namespace orbelin::ace
