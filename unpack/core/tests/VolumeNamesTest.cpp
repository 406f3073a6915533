/*
 * Checks that VolumeIndex finds where a path stands in its multi-volume set and that VolumeName
 * builds any other volume's name from it, keeping the folder and the letter case. The older RAR
 * naming runs .rar, .r00, .r01 and on, the ".partN.rar" naming keeps the width of its digits, and
 * ACE runs .ace, .c00 and on.
 */
#include <gtest/gtest.h>

#include "VolumeNames.h"

using namespace orbelin;

// Index 0 is the first volume, so ".r07" is 8, ".part3" is 2, ".c05" is 6 and ".c100" is 101.
// "part10" rebuilds volume 0 as "part01" because the given name has two digits. A first volume
// with another extension, or none, names the rest after its stem; the dot in the folder "data.v1"
// is not taken for an extension.
TEST(VolumeNames, EachNamingFromAnyOfItsVolumes)
{
    struct NamingCase {
        std::string path;
        ArchiveFormat format;
        unsigned index;                      // which volume path is
        std::vector<std::string> firstNames; // volumes 0, 1, 2, ... of its set
    };
    const NamingCase cases[] = {
        {"GAME.RAR", ArchiveFormat::Rar4, 0, {"GAME.RAR", "GAME.R00", "GAME.R01", "GAME.R02"}},
        {"game.rar", ArchiveFormat::Rar4, 0, {"game.rar", "game.r00", "game.r01"}},
        {"D:\\DATA\\GAME.R00", ArchiveFormat::Rar4, 1, {"D:\\DATA\\GAME.RAR", "D:\\DATA\\GAME.R00"}},
        {"GAME.r07", ArchiveFormat::Rar4, 8, {"GAME.rar", "GAME.r00"}},
        {"GAME.PART1.RAR", ArchiveFormat::Rar4, 0, {"GAME.PART1.RAR", "GAME.PART2.RAR", "GAME.PART3.RAR"}},
        {"Game.part01.rar", ArchiveFormat::Rar5, 0, {"Game.part01.rar", "Game.part02.rar"}},
        {"game.part001.rar", ArchiveFormat::Rar4, 0, {"game.part001.rar", "game.part002.rar"}},
        {"GAME.part3.rar", ArchiveFormat::Rar5, 2, {"GAME.part1.rar", "GAME.part2.rar", "GAME.part3.rar"}},
        {"GAME.part10.rar", ArchiveFormat::Rar5, 9, {"GAME.part01.rar", "GAME.part02.rar"}},
        // ".part" alone, or without digits, is a name like any other.
        {"my.part.rar", ArchiveFormat::Rar4, 0, {"my.part.rar", "my.part.r00"}},
        {"GAME.ACE", ArchiveFormat::Ace, 0, {"GAME.ACE", "GAME.C00", "GAME.C01"}},
        {"game.c05", ArchiveFormat::Ace, 6, {"game.ace", "game.c00"}},
        {"game.c100", ArchiveFormat::Ace, 101, {"game.ace"}},
        // A first volume of another name: the others are named after it.
        {"GAME.DAT", ArchiveFormat::Rar4, 0, {"GAME.DAT", "GAME.R00"}},
        {"data.v1\\GAME", ArchiveFormat::Rar4, 0, {"data.v1\\GAME", "data.v1\\GAME.r00"}},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(VolumeIndex(c.path, c.format), c.index);
        for (unsigned index = 1; index < c.firstNames.size(); ++index)
            EXPECT_EQ(VolumeName(c.path, c.format, index), c.firstNames[index]) << index;
        // Volume 0 is asked for only when path is a later volume.
        if (c.path != c.firstNames.front()) {
            EXPECT_EQ(VolumeName(c.path, c.format, 0), c.firstNames.front());
        }
    }
}

// Each letter after R covers 100 volumes: index 100 is .R99, 101 is .S00, and .Z99 at 900 is the
// last, so 901 has no name. The part naming widens past its digits (1000 gives PART1001), and ACE
// goes on to three digits at 101.
TEST(VolumeNames, RarsOlderNamingGoesOnWithTheNextLetterAndEnds)
{
    EXPECT_EQ(VolumeName("GAME.RAR", ArchiveFormat::Rar4, 100), "GAME.R99");
    EXPECT_EQ(VolumeName("GAME.RAR", ArchiveFormat::Rar4, 101), "GAME.S00");
    EXPECT_EQ(VolumeIndex("GAME.S00", ArchiveFormat::Rar4), 101u);
    EXPECT_EQ(VolumeName("GAME.RAR", ArchiveFormat::Rar4, 900), "GAME.Z99");
    EXPECT_EQ(VolumeName("GAME.RAR", ArchiveFormat::Rar4, 901), std::nullopt);
    EXPECT_EQ(VolumeName("GAME.PART1.RAR", ArchiveFormat::Rar4, 1000), "GAME.PART1001.RAR");
    EXPECT_EQ(VolumeName("GAME.ACE", ArchiveFormat::Ace, 101), "GAME.C100");
}
