#pragma once
// The writer's bit stream and prefix codes: bits packed most significant first into 32-bit
// words stored little-endian; code widths from symbol counts, limited in length; the codes
// the format assigns to widths; widths sent as the format sends them.
#include <cstdint>
#include <vector>

#include "AceTestEncoder.h"

namespace acetest {

class BitWriter {
public:
    // The low `count` bits of value (0 to 32), the highest first.
    void Put(std::uint32_t value, unsigned count);
    void PutOnes(std::uint64_t count);
    // The bits, zeros added up to a whole word.
    Bytes Finish();

private:
    Bytes out_;
    std::uint32_t word_ = 0;
    unsigned filled_ = 0;
};

// Widths of a prefix code for symbols used `counts` times, none longer than maxWidth; a
// lone symbol gets width 1, unused ones 0.
Bytes WidthsForCounts(const std::vector<std::uint64_t>& counts, unsigned maxWidth);

// A code as the writer sends it: the widths (their number is the count sent) and the codes
// they give.
struct SentCode {
    Bytes widths;
    unsigned countField = 0; // the 9-bit field: widths.size() - 1, or 511 for the clamp
    AssignedCode code;
};

// The widths to send for a code of `symbols` symbols used `counts` times.
SentCode PlanCode(const std::vector<std::uint64_t>& counts, unsigned symbols, unsigned maxWidth,
                  const Options& options);
SentCode PlanForcedCode(const Bytes& widths, unsigned maxWidth);

// Sends a code's widths: count, lower and upper bounds, the step code's widths, then the
// width steps and zero runs in the step code. stepWidths forces the step code.
void SendCode(BitWriter& out, const SentCode& code, const Bytes* stepWidths = nullptr);

void PutSymbol(BitWriter& out, const AssignedCode& code, unsigned symbol);

} // namespace acetest
