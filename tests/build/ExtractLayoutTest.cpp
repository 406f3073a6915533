// The running extractor reads its stamp from its header as the loader mapped it, so
// bytes 656..659 must lie inside the header area and outside every header structure.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t StampOffset = 656;
constexpr std::size_t StampSize = 4;

// Reads four bytes at an offset as a little-endian unsigned number. The top byte is widened before
// its shift of 24, and at() throws on a short image, so a truncated file fails instead of being
// read past its end.
std::uint32_t Read32(const std::string& b, std::size_t at)
{
    return static_cast<unsigned char>(b.at(at)) | static_cast<unsigned char>(b.at(at + 1)) << 8 |
           static_cast<unsigned char>(b.at(at + 2)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 3))) << 24;
}

std::uint16_t Read16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) | static_cast<unsigned char>(b.at(at + 1))
                                                                                 << 8);
}

class ExtractLayout : public ::testing::Test {
protected:
    // Walks the PE layout: the value at 0x3C locates the PE signature, the section count lies 6
    // bytes after it and the optional header size 20 bytes after it. The section table follows the
    // 24 bytes of signature and file header, plus the optional header.
    void SetUp() override
    {
        std::ifstream in(EXTRACT_EXE, std::ios::binary);
        ASSERT_TRUE(in) << "cannot open " << EXTRACT_EXE;
        image.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(image.size(), 1024u);
        ASSERT_EQ(image.substr(0, 2), "MZ");
        peHeader = Read32(image, 0x3C);
        ASSERT_EQ(image.substr(peHeader, 4), std::string("PE\0\0", 4));
        sectionCount = Read16(image, peHeader + 6);
        const std::size_t optionalSize = Read16(image, peHeader + 20);
        optionalHeader = peHeader + 24;
        ASSERT_EQ(Read16(image, optionalHeader), 0x10B) << "not a 32-bit image";
        sectionTable = optionalHeader + optionalSize;
    }

    std::string image;
    std::size_t peHeader = 0, optionalHeader = 0, sectionTable = 0, sectionCount = 0;
};

TEST_F(ExtractLayout, SectionTableEndsBeforeTheStamp)
{
    // Each section table entry is 40 bytes; for example, a table at 400 with 5 sections ends at
    // 600, before the stamp.
    EXPECT_LE(sectionTable + 40 * sectionCount, StampOffset)
        << sectionCount << " sections; the table starts at " << sectionTable;
}

TEST_F(ExtractLayout, RecordedHeaderSizeCoversTheStamp)
{
    // Offset 60 of a 32-bit optional header holds the size of all headers as mapped.
    const std::uint32_t sizeOfHeaders = Read32(image, optionalHeader + 60);
    EXPECT_GE(sizeOfHeaders, StampOffset + StampSize);
}

TEST_F(ExtractLayout, NoSectionDataStartsInsideTheStamp)
{
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t entry = sectionTable + 40 * i;
        const std::uint32_t rawData = Read32(image, entry + 20);
        const std::uint32_t rawSize = Read32(image, entry + 16);
        // A section with no raw data has no file position to check.
        if (rawSize == 0)
            continue;
        EXPECT_GE(rawData, StampOffset + StampSize) << "section " << image.substr(entry, 8).c_str();
    }
}

TEST_F(ExtractLayout, UnstampedBuildHoldsZeroAtTheStamp) { EXPECT_EQ(Read32(image, StampOffset), 0u); }

} // namespace
