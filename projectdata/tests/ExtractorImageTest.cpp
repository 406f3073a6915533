/*
 * Checks StampRefusal, which decides from a file's bytes whether a stamp may be written into it,
 * against hand-built PE images and against non-programs. PeImage lays out a minimal image byte by
 * byte from a PeShape, and With takes the default shape with one field changed. Each case then
 * expects either acceptance or a refusal whose text begins as given. The checkMark flag decides
 * whether the resource mark is checked as well. The cases that pass false show that the machine
 * and header-room checks refuse either way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "DataFile.h"
#include "Error.h"
#include "ExtractorImage.h"
#include "WorkedExample.h"

using namespace orbelin;

namespace {

// A PE image as the extractor's build lays it out: the PE header at 0x80, a 224-byte
// optional header, the section table from 376, and a resource section at file offset
// 0x400 (RVA 0x1000) that holds the mark as an RCDATA resource.
struct PeShape {
    // The defaults form an image that StampRefusal accepts as a 32-bit x86 program. The cases
    // change machine and magic to make a 64-bit or a foreign program.
    std::uint16_t machine = 0x14C;
    std::uint16_t magic = 0x10B;
    // Each section header takes 40 bytes from offset 376. So 7 sections end the table at 376 + 7 *
    // 40 = 656, which is accepted, while 8 sections run to 696.
    std::uint16_t sections = 3;
    // Written as the optional header's size-of-headers field. 0x400 reaches past byte 660, while
    // 0x200 (512) ends before it and is refused.
    std::uint32_t headerSize = 0x400;
    bool mark = true;
    std::string markName = "ORBELIN_EXTRACTOR";
    std::string markText = "Orbelin extractor";
    // The mark text is written at file offset 0x4A0, which is 0xA0 into the section that maps RVA
    // 0x1000 to offset 0x400. So RVA 0x10A0 points at it, and any other value sends the data entry
    // elsewhere.
    std::uint32_t markRva = 0x10A0;
};

// Writes the low size bytes of value, little-endian, at offset at. The caller keeps at + size
// inside the image.
void Put(std::string& image, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        image[at + i] = static_cast<char>(value >> (8 * i));
}

std::string PeImage(const PeShape& shape)
{
    // 0x600 zero bytes: the headers up to 0x400, then the resource section's 0x200 raw bytes.
    std::string image(0x600, '\0');
    image[0] = 'M', image[1] = 'Z';
    // The DOS header's field at 0x3C gives the offset of the PE signature, and the file header
    // follows the signature at 0x84.
    Put(image, 0x3C, 0x80, 4);
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    Put(image, 0x84, shape.machine, 2);
    Put(image, 0x86, shape.sections, 2);
    // The optional header's size, so the section table begins at 0x98 + 224 = 376.
    Put(image, 0x94, 224, 2);
    const std::size_t optional = 0x98;
    Put(image, optional, shape.magic, 2);
    Put(image, optional + 60, shape.headerSize, 4);
    // Sixteen data directories of 8 bytes each follow at optional + 96. Entry 2, at + 16, holds
    // the resource directory's RVA and size.
    Put(image, optional + 92, 16, 4);
    Put(image, optional + 96 + 16, 0x1000, 4); // the resource directory
    Put(image, optional + 96 + 20, 0x200, 4);
    const std::size_t sectionTable = optional + 224;
    Put(image, sectionTable + 12, 0x1000, 4); // .rsrc: VA, raw size, raw offset
    Put(image, sectionTable + 16, 0x200, 4);
    Put(image, sectionTable + 20, 0x400, 4);

    const std::size_t root = 0x400;
    // Without the mark, the resource section stays all zero and so holds no resource entries.
    if (!shape.mark)
        return image;
    // Each resource directory has a 16-byte header, with the count of named entries at + 12 and of
    // numbered ones at + 14, followed by 8-byte entries. A set high bit marks the offset as a
    // subdirectory, or the name as a name string.
    Put(image, root + 14, 1, 2); // one type: RCDATA
    Put(image, root + 16, 10, 4);
    Put(image, root + 20, 0x80000000u | 0x18, 4);
    // The second level, at 0x18, holds one named entry: its name string lies at 0x60 and its
    // subdirectory at 0x30.
    Put(image, root + 0x18 + 12, 1, 2); // one name
    Put(image, root + 0x18 + 16, 0x80000000u | 0x60, 4);
    Put(image, root + 0x18 + 20, 0x80000000u | 0x30, 4);
    Put(image, root + 0x30 + 14, 1, 2); // one language
    Put(image, root + 0x30 + 16, 0x409, 4);
    // With no high bit set, this entry leads to the data entry at 0x48, which gives the mark
    // text's RVA and size.
    Put(image, root + 0x30 + 20, 0x48, 4);
    Put(image, root + 0x48, shape.markRva, 4); // the data entry
    Put(image, root + 0x48 + 4, static_cast<std::uint32_t>(shape.markText.size()), 4);
    // The name is stored as a 16-bit length followed by one 16-bit unit per character, each byte
    // widened.
    Put(image, root + 0x60, static_cast<std::uint32_t>(shape.markName.size()), 2);
    for (std::size_t i = 0; i < shape.markName.size(); ++i)
        Put(image, root + 0x62 + 2 * i, static_cast<unsigned char>(shape.markName[i]), 2);
    image.replace(root + 0xA0, shape.markText.size(), shape.markText);
    return image;
}

// Lets a case name only the field it changes. A lambda without captures converts to this function
// pointer.
PeShape With(void (*change)(PeShape&))
{
    PeShape shape;
    change(shape);
    return shape;
}

} // namespace

TEST(StampRefusal, TakesOnlyAnExtractorWhoseHeaderKeepsTheStampsBytesFree)
{
    struct ImageCase {
        const char* name;
        std::string image;
        bool checkMark;
        // Compared only as a prefix of the refusal text.
        std::optional<std::string> refusal; // its beginning
    };
    std::string dataFile = DataFileText(WorkedExampleProject());
    // Doubled until it is at least 2000 bytes, so that, like the other non-program cases, it is
    // far longer than the 660 bytes that the header checks need.
    while (dataFile.size() < 2000)
        dataFile += dataFile;
    // The default shape, which every check accepts.
    const std::string extractor = PeImage({});
    // 0x82 bytes end before the PE signature at 0x80 is whole. 0x450 bytes pass the header checks
    // but cut off the mark's name at 0x460 and its text at 0x4A0. 659 bytes end one byte short of
    // 660.
    const ImageCase cases[] = {
        {"our extractor", extractor, true, std::nullopt},
        {"a text file", std::string(2000, 't'), true, "is not a program"},
        {"a data file", dataFile, true, "is not a program"},
        {"MZ alone", "MZ" + std::string(2000, '\0'), true, "is not a program"},
        {"a PE header past the end", extractor.substr(0, 0x82), true, "is not a program"},
        {"a 64-bit program", PeImage(With([](PeShape& s) { s.machine = 0x8664, s.magic = 0x20B; })), false,
         "is not a 32-bit x86 program"},
        {"a program for another processor", PeImage(With([](PeShape& s) { s.machine = 0x1C0; })), false,
         "is not a 32-bit x86 program"},
        {"a section table to byte 656", PeImage(With([](PeShape& s) { s.sections = 7; })), true, std::nullopt},
        {"a section table past byte 656", PeImage(With([](PeShape& s) { s.sections = 8; })), false,
         "has no free header bytes"},
        {"a header that ends before byte 660", PeImage(With([](PeShape& s) { s.headerSize = 0x200; })), false,
         "has no free header bytes"},
        {"a file that ends before byte 660", extractor.substr(0, 659), false, "has no free header bytes"},
        {"a program without the mark", PeImage(With([](PeShape& s) { s.mark = false; })), true,
         "is not an Orbelin extractor"},
        {"a program without the mark, forced", PeImage(With([](PeShape& s) { s.mark = false; })), false, std::nullopt},
        {"a mark of another name", PeImage(With([](PeShape& s) { s.markName = "ORBELIN_EXTRACTOS"; })), true,
         "is not an Orbelin extractor"},
        {"a mark of another text", PeImage(With([](PeShape& s) { s.markText = "Orbelin extractoR"; })), true,
         "is not an Orbelin extractor"},
        {"a mark whose data lies past the file", PeImage(With([](PeShape& s) { s.markRva = 0x7FFFFFF0; })), true,
         "is not an Orbelin extractor"},
        {"a resource section cut off", extractor.substr(0, 0x450), true, "is not an Orbelin extractor"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> refusal = StampRefusal(c.image, c.checkMark);
        // ASSERT stops a case whose acceptance is wrong before a prefix is read from an empty
        // optional. The message shows the refusal, or "accepted".
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << refusal.value_or("accepted");
        if (refusal) {
            EXPECT_EQ(refusal->substr(0, c.refusal->size()), *c.refusal);
        }
    }
}
