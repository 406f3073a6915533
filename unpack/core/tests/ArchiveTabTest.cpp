/*
 * Checks TabForArchive on a table of paths and first bytes. Each case gives the tab it must make
 * (name, type and file) or the refusal text, and for a later volume the first volume's path. The
 * type follows the bytes, not the extension, and the name is taken from the file name.
 */
#include <gtest/gtest.h>

#include "ArchiveTab.h"

using namespace orbelin;

namespace {

// A RAR 4 archive's mark and the start of its main header, flagged a volume or not.
std::string Rar4(bool volume)
{
    // The length 10 keeps the zeros: the seven-byte RAR 4 mark, two zero bytes, then the header
    // type 0x73. After these comes the low flag byte, 0x01 for a volume, and three zeros.
    return std::string("Rar!\x1a\x07\x00\x00\x00\x73", 10) + (volume ? '\x01' : '\x00') + std::string(3, '\0');
}

ListType Tab(const std::string& name, const std::string& compType, const std::string& compFile)
{
    // Only the first three fields are set; the other two stay empty in every case.
    return {name, compType, compFile, "", ""};
}

} // namespace

TEST(TabForArchive, NamedAfterTheFileTypedByTheContent)
{
    struct TabCase {
        std::string path;
        std::string firstBytes;
        std::optional<ListType> tab;
        std::string refusal;
        std::string firstVolume = {}; // only a later volume has one
    };
    // ACE's header bytes hold zeros, so the length 7 keeps them before the signature is appended.
    const std::string Ace = std::string("\x5e\x8a\x31\x00\x00\x00\x90", 7) + "**ACE**";
    // 7z and CAB get the ZIP type. A "my.part1.rar" that is no volume keeps "part1" in its name,
    // while a first volume loses it. A later volume, named by part or by r00, is refused and
    // points to its first volume in the case it was given. No bytes at all are refused like text.
    const TabCase cases[] = {
        {"D:\\Data\\Game.rar", Rar4(false), Tab("Game", "RAR", "D:\\Data\\Game.rar"), ""},
        {"D:\\Data\\Game.rar", std::string("Rar!\x1a\x07\x01\x00", 8), Tab("Game", "RAR", "D:\\Data\\Game.rar"), ""},
        {"D:\\Extras.ace", Ace, Tab("Extras", "ACE", "D:\\Extras.ace"), ""},
        // The unpacking program reads these whatever name Install starts it under.
        {"D:\\Tools.zip", "PK\x03\x04", Tab("Tools", "ZIP", "D:\\Tools.zip"), ""},
        {"D:\\Setup.7z", "7z\xBC\xAF\x27\x1C", Tab("Setup", "ZIP", "D:\\Setup.7z"), ""},
        {"D:\\Drivers.cab", std::string("MSCF\0\0\0\0", 8), Tab("Drivers", "ZIP", "D:\\Drivers.cab"), ""},
        // Named by its content, not by its extension.
        {"D:\\Game.dat", "PK\x05\x06", Tab("Game", "ZIP", "D:\\Game.dat"), ""},
        {"D:\\README", "PK\x03\x04", Tab("README", "ZIP", "D:\\README"), ""},
        {"D:\\.rar", Rar4(false), Tab(".rar", "RAR", "D:\\.rar"), ""},
        // A set by its first volume, named without the part number.
        {"D:\\GAME.PART1.RAR", Rar4(true), Tab("GAME", "RAR", "D:\\GAME.PART1.RAR"), ""},
        {"D:\\Game.rar", Rar4(true), Tab("Game", "RAR", "D:\\Game.rar"), ""},
        {"D:\\my.part1.rar", Rar4(false), Tab("my.part1", "RAR", "D:\\my.part1.rar"), ""},
        {"D:\\GAME.PART2.RAR", Rar4(true), std::nullopt,
         "GAME.PART2.RAR is not the first volume of its set: start with GAME.PART1.RAR.", "D:\\GAME.PART1.RAR"},
        {"D:\\Game.r00", Rar4(true), std::nullopt, "Game.r00 is not the first volume of its set: start with Game.rar.",
         "D:\\Game.rar"},
        {"D:\\notes.txt", "Some notes", std::nullopt,
         "notes.txt is no archive that Install unpacks (ZIP, RAR, 7z, CAB or ACE), and no project file (.obq)."},
        {"D:\\empty.zip", "", std::nullopt,
         "empty.zip is no archive that Install unpacks (ZIP, RAR, 7z, CAB or ACE), and no project file (.obq)."},
    };
    // Every field is compared in each case, so a refusal must come with no tab, and an accepted
    // archive with empty refusal and firstVolume.
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.path);
        const ArchiveTab made = TabForArchive(c.path, c.firstBytes);
        EXPECT_EQ(made.tab, c.tab);
        EXPECT_EQ(made.refusal, c.refusal);
        EXPECT_EQ(made.firstVolume, c.firstVolume);
    }
}
