/*
 * Checks the writer against the format's worked examples: the CRC check value, the codes given for
 * equal widths, a complete archive written byte for byte with forced codes, and the DELTA and EXE
 * transforms. CodeOf renders a symbol's code as a bit string, most significant bit first, so
 * expected codes read as written.
 */
#include <gtest/gtest.h>

#include "AceTestEncoder.h"
#include "AceWorkedExample.h"

using namespace acetest;

namespace {

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string CodeOf(const AssignedCode& code, unsigned symbol)
{
    std::string bits;
    for (unsigned k = code.widths[symbol]; k-- > 0;)
        bits += code.bits[symbol] >> k & 1 ? '1' : '0';
    return bits;
}

} // namespace

// The format description's worked examples, which were checked against a reader of ACE's.
TEST(AceEncoderChecks, CrcOfTheCheckText) { EXPECT_EQ(AceCrc(Of("123456789")), 0x340BC6D9u); }

// Among the width-3 symbols, 100 gets the first code, not 97. Adding zeros after the widths swaps
// the codes of 256 and 262, so the order depends on how many widths are sent and not only on the
// symbols.
TEST(AceEncoderChecks, CodesForEqualWidthsFollowTheFormatsSort)
{
    Bytes widths(263, 0);
    for (unsigned s : {97, 98, 99, 100})
        widths[s] = 3;
    widths[256] = widths[262] = 2;
    AssignedCode code = AssignCode(widths, 11);
    EXPECT_EQ(CodeOf(code, 256), "00");
    EXPECT_EQ(CodeOf(code, 262), "01");
    EXPECT_EQ(CodeOf(code, 100), "100");
    EXPECT_EQ(CodeOf(code, 97), "101");
    EXPECT_EQ(CodeOf(code, 98), "110");
    EXPECT_EQ(CodeOf(code, 99), "111");
    widths.resize(284, 0); // the same widths sent with more zeros after them
    code = AssignCode(widths, 11);
    EXPECT_EQ(CodeOf(code, 256), "01");
    EXPECT_EQ(CodeOf(code, 262), "00");

    code = AssignCode({1, 1, 0}, 11);
    EXPECT_EQ(CodeOf(code, 1), "0");
    EXPECT_EQ(CodeOf(code, 0), "1");
    code = AssignCode({1, 1}, 11);
    EXPECT_EQ(CodeOf(code, 0), "0");
    EXPECT_EQ(CodeOf(code, 1), "1");
}

TEST(AceEncoderChecks, WritesTheWorkedExampleArchiveByteForByte)
{
    Archive archive;
    Entry entry;
    entry.name = "T.TXT";
    entry.data = Of("abcabcabcdbcd");
    entry.method = Method::Lz77;
    entry.dictionaryBits = 10;
    archive.entries = {entry};
    ForcedCodes forced;
    // Forced widths make the first block's codes and their step codes those of the worked example,
    // rather than what counting would choose.
    forced.main.assign(263, 0);
    for (unsigned s : {97, 98, 99, 100})
        forced.main[s] = 3;
    forced.main[256] = forced.main[262] = 2;
    forced.length = {0, 1, 0, 0, 1};
    forced.mainSteps = {2, 3, 3, 1};
    forced.lengthSteps = {1, 1, 0};
    archive.options.forced = forced;
    const std::vector<Bytes> volumes = WriteArchive(archive);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0], WorkedExampleArchive);
}

TEST(AceEncoderChecks, DeltaAndExeExamples)
{
    std::uint8_t last = 0;
    // Distance 2 splits the records into planes 01 02 03 and 08 08 08. Differences from the
    // running last byte, starting at 0, give 01 01 01 05 00 00.
    EXPECT_EQ(DeltaBlock({0x01, 0x08, 0x02, 0x08, 0x03, 0x08}, 2, last), Bytes({0x01, 0x01, 0x01, 0x05, 0x00, 0x00}));
    // The E8 at offset 2 has the 32-bit operand 0x040301FF, which becomes 0x040301FF + 2 =
    // 0x04030201. The E9 at offset 12 still takes a 16-bit operand: 0x2004 + 12 = 0x2010.
    const Bytes out = {0x61, 0x62, 0xE8, 0xFF, 0x01, 0x03, 0x04, 0x63, 0x64, 0x65,
                       0x66, 0x67, 0xE9, 0x04, 0x20, 0x68, 0x69, 0x6A, 0x6B};
    const Bytes seen = {0x61, 0x62, 0xE8, 0x01, 0x02, 0x03, 0x04, 0x63, 0x64, 0x65,
                        0x66, 0x67, 0xE9, 0x10, 0x20, 0x68, 0x69, 0x6A, 0x6B};
    EXPECT_EQ(FilterCalls(out, true), seen);
}
