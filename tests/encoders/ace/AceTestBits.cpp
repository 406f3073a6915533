/*
 * Builds test bit streams of prefix-coded data. BitWriter packs values highest bit first into
 * 32-bit words and emits each word low byte first. WidthsForCounts turns symbol counts into code
 * widths capped at a maximum. AssignCode turns widths into codes. PlanCode or PlanForcedCode fixes
 * the widths, count field and codes. SendCode writes that width table, and PutSymbol then writes
 * symbols with the planned code.
 */
#include "AceTestBits.h"

#include <algorithm>
#include <queue>
#include <stdexcept>
#include <utility>

namespace acetest {

// Takes the low `count` bits of `value`, highest first, and fills `word_` from its top bit down.
// For example, Put(5, 3) on an empty word sets bits 31 to 29 to 101.
void BitWriter::Put(std::uint32_t value, unsigned count)
{
    while (count > 0) {
        const unsigned take = std::min(count, 32 - filled_);
        // The shift is done in 64 bits so that a `take` of 32 still builds the mask without
        // overflow.
        const std::uint64_t part = (std::uint64_t(value) >> (count - take)) & ((std::uint64_t(1) << take) - 1);
        word_ |= std::uint32_t(part << (32 - filled_ - take));
        filled_ += take;
        count -= take;
        if (filled_ == 32) {
            for (int k = 0; k < 4; ++k)
                out_.push_back(std::uint8_t(word_ >> (8 * k)));
            word_ = 0;
            filled_ = 0;
        }
    }
}

void BitWriter::PutOnes(std::uint64_t count)
{
    // The closing Put is always under 32 bits, so its shift fits; a count that is a multiple of 32
    // ends with a zero-bit Put that writes nothing.
    for (; count >= 32; count -= 32)
        Put(0xFFFFFFFF, 32);
    Put((std::uint32_t(1) << count) - 1, unsigned(count));
}

Bytes BitWriter::Finish()
{
    // Zero padding to a whole word makes the output length a multiple of 4 bytes.
    if (filled_ > 0)
        Put(0, 32 - filled_);
    return std::move(out_);
}

Bytes WidthsForCounts(const std::vector<std::uint64_t>& counts, unsigned maxWidth)
{
    // Unused symbols keep width 0, and a single used symbol gets width 1 because a one-leaf tree
    // would give it depth 0.
    Bytes widths(counts.size(), 0);
    std::vector<std::uint64_t> weights = counts;
    std::vector<unsigned> used;
    for (unsigned s = 0; s < counts.size(); ++s)
        if (counts[s] > 0)
            used.push_back(s);
    if (used.size() == 1)
        widths[used[0]] = 1;
    if (used.size() < 2)
        return widths;
    for (;;) {
        // Huffman's merging: nodes are (weight, order); leaves first, in symbol order.
        std::vector<int> parent(2 * used.size(), -1);
        using Node = std::pair<std::uint64_t, unsigned>;
        // The min-heap breaks weight ties by the smaller index, so leaves win over merged nodes of
        // equal weight.
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        for (unsigned n = 0; n < used.size(); ++n)
            queue.push({weights[used[n]], n});
        unsigned next = unsigned(used.size());
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            // Indices from used.size() upward are merged nodes; the root keeps parent -1.
            parent[a.second] = int(next);
            parent[b.second] = int(next);
            queue.push({a.first + b.first, next++});
        }
        unsigned longest = 0;
        for (unsigned n = 0; n < used.size(); ++n) {
            unsigned depth = 0;
            // The number of ancestors of a leaf is its code width.
            for (int at = parent[n]; at >= 0; at = parent[at])
                ++depth;
            widths[used[n]] = std::uint8_t(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= maxWidth)
            return widths;
        // Halving with rounding up keeps every used weight at least 1 and flattens the tree before
        // the next try; for example 5 becomes 3 and 1 stays 1.
        for (unsigned s : used)
            weights[s] = (weights[s] + 1) / 2;
    }
}

// Codes are handed out from the shortest sorted width to the longest. With widths {1,2,2} and
// maxWidth 2, the one-bit code is 0 and the two-bit codes are 2 and 3; the sort's order among
// equal widths picks which symbol gets which.
AssignedCode AssignCode(const Bytes& widths, unsigned maxWidth)
{
    const int n = int(widths.size());
    Bytes order = widths;
    std::vector<unsigned> symbols(n);
    for (int s = 0; s < n; ++s)
        symbols[s] = unsigned(s);
    const auto exchange = [&](int a, int b) {
        std::swap(order[a], order[b]);
        std::swap(symbols[a], symbols[b]);
    };
    // The format's own partitioning sort, longest widths first; its order among equal widths
    // decides the codes. Ranges wait on a stack, the left one taken first as recursion would:
    // the two parts may share their middle element, so their order counts. A part of two is
    // only put in order; the whole list, of two or more, is always partitioned.
    struct Range {
        int low, high;
        bool whole;
    };
    std::vector<Range> ranges;
    if (n > 1)
        ranges.push_back({0, n - 1, true});
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        // A two-element part only gets its pair put in descending order.
        if (range.high - range.low == 1 && !range.whole) {
            if (order[range.low] < order[range.high])
                exchange(range.low, range.high);
            continue;
        }
        const std::uint8_t pivot = order[range.high];
        int i = range.low, j = range.high;
        do {
            while (order[i] > pivot)
                ++i;
            while (order[j] < pivot)
                --j;
            if (i <= j)
                exchange(i++, j--);
        } while (i < j);
        // The right part is pushed first so that the left part is popped first.
        if (i < range.high)
            ranges.push_back({i, range.high, false});
        if (range.low < j)
            ranges.push_back({range.low, j, false});
    }
    int coded = 0;
    while (coded < n && order[coded] > 0)
        ++coded;
    // When fewer than two symbols are coded, the first sorted symbol still gets a one-bit code.
    if (coded < 2) {
        order[0] = 1;
        coded = 1;
    }
    AssignedCode code;
    code.bits.assign(n, 0);
    code.widths.assign(n, 0);
    std::uint64_t next = 0; // left-aligned to maxWidth bits
    for (int at = coded - 1; at >= 0; --at) {
        const unsigned width = order[at];
        if (width > maxWidth)
            throw std::logic_error("code width over the largest");
        code.bits[symbols[at]] = std::uint32_t(next >> (maxWidth - width));
        code.widths[symbols[at]] = std::uint8_t(width);
        next += std::uint64_t(1) << (maxWidth - width);
    }
    // A sum over 2^maxWidth means the widths cannot form a prefix code.
    if (next > (std::uint64_t(1) << maxWidth))
        throw std::logic_error("code over-subscribed");
    return code;
}

SentCode PlanForcedCode(const Bytes& widths, unsigned maxWidth)
{
    SentCode sent;
    sent.widths = widths;
    sent.countField = unsigned(widths.size()) - 1;
    sent.code = AssignCode(widths, maxWidth);
    return sent;
}

// The count covers the first `symbols` widths up to the highest nonzero one, and is at least 1.
// With clampWidthCount, symbols+1 widths go out under a field of 511; otherwise extraWidths
// appends zero widths, capped at `symbols`.
SentCode PlanCode(const std::vector<std::uint64_t>& counts, unsigned symbols, unsigned maxWidth, const Options& options)
{
    Bytes widths = WidthsForCounts(counts, maxWidth);
    unsigned count = 1;
    for (unsigned s = 0; s < symbols; ++s)
        if (widths[s] > 0)
            count = s + 1;
    unsigned field;
    if (options.clampWidthCount) {
        count = symbols + 1;
        field = 511;
    } else {
        count = std::min(count + options.extraWidths, symbols);
        field = count - 1;
    }
    widths.resize(count, 0);
    SentCode sent = PlanForcedCode(widths, maxWidth);
    sent.countField = field;
    return sent;
}

void SendCode(BitWriter& out, const SentCode& sent, const Bytes* stepWidths)
{
    const Bytes& widths = sent.widths;
    const std::size_t count = widths.size();
    unsigned shortest = 99, longest = 0;
    for (std::uint8_t w : widths)
        if (w > 0) {
            shortest = std::min<unsigned>(shortest, w);
            longest = std::max<unsigned>(longest, w);
        }
    // For widths 3 to 5, lower is 2 and upper is 5, and both are 0 when every width is 0.
    const unsigned lower = longest ? shortest - 1 : 0;
    const unsigned upper = longest ? longest - shortest + 2 : 0;
    out.Put(sent.countField, 9);
    out.Put(lower, 4);
    out.Put(upper, 4);

    // Steps from each width (less `lower`, 0 for none) to the next, modulo `upper`; zero
    // steps in runs of 4 to 19 become the run symbol `upper`.
    std::vector<unsigned> steps(count);
    unsigned before = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned value = widths[i] ? widths[i] - lower : 0;
        // For widths {3,0,5} with lower 2 and upper 5, the values are 1,0,3 and the steps are
        // 1,4,3.
        steps[i] = upper ? (value + upper - before) % upper : 0;
        before = value;
    }
    std::vector<std::pair<unsigned, unsigned>> tokens; // (step symbol, run length)
    for (std::size_t i = 0; i < count;) {
        std::size_t zeros = 0;
        while (i + zeros < count && steps[i + zeros] == 0)
            ++zeros;
        // When upper is 0, only the run symbol exists, so every zero step goes into runs.
        if (zeros >= 4 || (upper == 0 && zeros > 0)) {
            std::size_t left = zeros;
            while (left >= 4 || (upper == 0 && left > 0)) {
                std::size_t run = std::min<std::size_t>(left, 19);
                // For example, 21 zeros are sent as runs of 17 and 4 rather than 19 and two single
                // zeros.
                if (left - run > 0 && left - run < 4 && run > 4)
                    run = left - 4;                  // leave a run of 4 rather than single zero steps
                run = std::max<std::size_t>(run, 4); // past the end a reader cuts it short
                tokens.push_back({upper, unsigned(run)});
                left -= std::min(run, left);
            }
            for (; left > 0; --left)
                tokens.push_back({0, 0});
            i += zeros;
        } else if (zeros > 0) {
            for (; zeros > 0; --zeros, ++i)
                tokens.push_back({0, 0});
        } else {
            tokens.push_back({steps[i++], 0});
        }
    }
    std::vector<std::uint64_t> uses(upper + 1, 0);
    for (const auto& token : tokens)
        ++uses[token.first];
    // Given step widths let a test force the step code; otherwise the widths come from the token
    // counts, capped at 7 bits.
    const Bytes stepCodeWidths = stepWidths ? *stepWidths : WidthsForCounts(uses, 7);
    if (stepCodeWidths.size() != upper + 1)
        throw std::logic_error("step widths of another count");
    for (std::uint8_t w : stepCodeWidths)
        out.Put(w, 3);
    const AssignedCode stepCode = AssignCode(stepCodeWidths, 7);
    for (const auto& [symbol, run] : tokens) {
        PutSymbol(out, stepCode, symbol);
        // Each run symbol is followed by its length less 4, in 4 bits.
        if (symbol == upper)
            out.Put(run - 4, 4);
    }
}

void PutSymbol(BitWriter& out, const AssignedCode& code, unsigned symbol)
{
    // Writing a symbol whose width is 0 or that lies past the table throws rather than emitting
    // nothing.
    if (symbol >= code.widths.size() || code.widths[symbol] == 0)
        throw std::logic_error("symbol without a code");
    out.Put(code.bits[symbol], code.widths[symbol]);
}

} // namespace acetest
