/*
 * Checks DetectArchive against a table of leading bytes, each with the format and the volume flag
 * it must report. The table also holds marks cut short, an empty input and plain text, none of
 * which may be taken for an archive's start.
 */
#include <gtest/gtest.h>

#include "ArchiveFormat.h"

using namespace orbelin;

namespace {

// Builds bytes from int values, so that zero bytes and values above 0x7f can be listed without a
// string literal ending at a zero.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

} // namespace

TEST(DetectArchive, ByTheFirstBytesAndTheVolumeFlags)
{
    // The RAR 4 mark is seven bytes ending 0x00 and the RAR 5 mark eight ending 0x01 0x00; each
    // RAR case appends a main header to one of them.
    const std::string rar4 = Bytes({'R', 'a', 'r', '!', 0x1a, 0x07, 0x00});
    const std::string rar5 = Bytes({'R', 'a', 'r', '!', 0x1a, 0x07, 0x01, 0x00});
    struct FormatCase {
        std::string label;
        std::string bytes;
        ArchiveFormat format;
        bool volume;
    };
    // A solid RAR 4 header is not a volume. A RAR 5 header cut before its archive flags still
    // gives RAR 5, without the volume flag. A ZIP start wins over an ACE signature placed later in
    // the bytes.
    const FormatCase cases[] = {
        {"ZIP", "PK\x03\x04\x14\x00", ArchiveFormat::Zip, false},
        {"empty ZIP", "PK\x05\x06" + std::string(18, '\0'), ArchiveFormat::Zip, false},
        // Main header: CRC, type 0x73, flags (0x0001 a volume, 0x0100 the first).
        {"RAR 4", rar4 + Bytes({0xcf, 0x90, 0x73, 0x00, 0x00, 0x0d, 0x00}), ArchiveFormat::Rar4, false},
        {"RAR 4 volume", rar4 + Bytes({0xcf, 0x90, 0x73, 0x11, 0x01, 0x0d, 0x00}), ArchiveFormat::Rar4, true},
        {"RAR 4, solid", rar4 + Bytes({0xcf, 0x90, 0x73, 0x08, 0x00, 0x0d, 0x00}), ArchiveFormat::Rar4, false},
        // Main header: CRC32, size, type 1, header flags, archive flags (0x0001 a volume).
        {"RAR 5", rar5 + Bytes({1, 2, 3, 4, 0x03, 0x01, 0x00, 0x00}), ArchiveFormat::Rar5, false},
        {"RAR 5 volume", rar5 + Bytes({1, 2, 3, 4, 0x03, 0x01, 0x00, 0x01}), ArchiveFormat::Rar5, true},
        {"RAR 5 later volume", rar5 + Bytes({1, 2, 3, 4, 0x04, 0x01, 0x00, 0x03, 0x02}), ArchiveFormat::Rar5, true},
        // An extra area announced: its size comes before the archive's flags.
        {"RAR 5 with extra", rar5 + Bytes({1, 2, 3, 4, 0x0a, 0x01, 0x01, 0x05, 0x05}), ArchiveFormat::Rar5, true},
        {"RAR 5 cut short", rar5 + Bytes({1, 2, 3, 4, 0x03, 0x01}), ArchiveFormat::Rar5, false},
        {"7z", "7z\xbc\xaf\x27\x1c\x00\x04", ArchiveFormat::SevenZip, false},
        {"CAB", std::string("MSCF\0\0\0\0", 8), ArchiveFormat::Cab, false},
        // CRC, size, type 0, flags (0x0800 a volume), the signature.
        {"ACE", Bytes({0x5e, 0x8a, 0x31, 0x00, 0x00, 0x00, 0x90}) + "**ACE**", ArchiveFormat::Ace, false},
        {"ACE volume", Bytes({0x5e, 0x8a, 0x31, 0x00, 0x00, 0x00, 0x98}) + "**ACE**", ArchiveFormat::Ace, true},
        {"ACE cut in its signature", Bytes({0x5e, 0x8a, 0x31, 0x00, 0x00, 0x00, 0x90}) + "**ACE*",
         ArchiveFormat::Unknown, false},
        {"signature at the wrong place", "PK\x03\x04 **ACE** and more", ArchiveFormat::Zip, false},
        {"RAR mark cut", "Rar!\x1a\x07", ArchiveFormat::Unknown, false},
        {"text", "Read me first.", ArchiveFormat::Unknown, false},
        {"nothing", "", ArchiveFormat::Unknown, false},
    };
    for (const FormatCase& c : cases) {
        // SCOPED_TRACE puts the case's label into any failure message, and EXPECT_EQ goes on after
        // a mismatch, so one run reports every failing case.
        SCOPED_TRACE(c.label);
        const ArchiveSignature signature = DetectArchive(c.bytes);
        EXPECT_EQ(signature.format, c.format);
        EXPECT_EQ(signature.volume, c.volume);
    }
}
