// The check before export's reading of archives, over real files through this platform's
// volume files: each case one thing the unpacking program would refuse on the CD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveCheck.h"
#include "ArchiveMaker.h"
#include "TempFolder.h"
#include "VolumeFiles.h"

using namespace orbelin;

namespace {

std::string Sample(const std::string& name) { return test::ReadWhole(std::string(TEST_ARCHIVE_FOLDER) + "/" + name); }

// A stored ZIP entry whose data no longer match its CRC.
std::string DamagedZip()
{
    std::string zip = test::MakeZip({{.name = "a.txt", .data = "hello, world"}});
    zip[zip.find("hello, world")] = 'j';
    return zip;
}

class ArchiveCheckTest : public ::testing::Test {
protected:
    ArchiveCheckTest()
    {
        WriteBytes(folder.Path("text.rar"), "not an archive at all");
        WriteBytes(folder.Path("GAME.RAR"), Sample("test_read_format_rar_windows.rar"));
        WriteBytes(folder.Path("deflate64.zip"), test::MakeZip({{.name = "a.txt", .data = "data", .method = 9}}));
        WriteBytes(folder.Path("escape.zip"),
                   test::MakeZip({{.name = "../evil.txt", .data = "x"}, {.name = "good.txt", .data = "y"}}));
        WriteBytes(folder.Path("locked.zip"), test::MakeZip({{.name = "secret.txt", .data = "x", .flags = 0x0001}}));
        WriteBytes(folder.Path("damaged.zip"), DamagedZip());
        // A set of volumes as a CD shows it, in upper case, and the same set with a volume gone.
        for (int part = 1; part <= 6; ++part) {
            const std::string volume =
                Sample("test_rar_multivolume_multiple_files.part" + std::to_string(part) + ".rar");
            WriteBytes(folder.Path("SET.PART" + std::to_string(part) + ".RAR"), volume);
            if (part != 3)
                WriteBytes(folder.Path("gap.part" + std::to_string(part) + ".rar"), volume);
        }
    }

    std::vector<std::string> Check(const std::string& name, bool decodeEveryEntry)
    {
        return reader.Check(folder.Path(name), decodeEveryEntry, [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_LE(done, total);
            lastTotal = total;
        });
    }

    TempFolder folder;
    ArchiveReaderCheck reader{VolumeFiles, DecodeStoredName, ShownName};
    std::uint64_t lastTotal = 0;
};

TEST_F(ArchiveCheckTest, FindsWhatTheUnpackingProgramRefuses)
{
    struct CheckCase {
        const char* archive;
        bool decodeEveryEntry;
        std::vector<std::string> findings;
    };
    const CheckCase cases[] = {
        {"GAME.RAR", false, {}},
        {"GAME.RAR", true, {}},
        {"text.rar",
         false,
         {"text.rar is not an archive this program can unpack (ZIP, RAR, ACE, 7z, CAB), or it is damaged"}},
        {"deflate64.zip",
         false,
         {"a.txt will not be installed: it uses a compression method this program cannot unpack (Deflate64)"}},
        {"escape.zip", false, {"../evil.txt will not be installed: it would be written outside the folder"}},
        {"locked.zip", false, {"secret.txt will not be installed: it is password-protected"}},
        // Named by the first volume in other letter case than the files have, as on a CD.
        {"set.part1.rar", true, {}},
        {"set.part2.rar", false, {"set.part2.rar is not the first volume of its set: start with set.part1.rar"}},
        {"gap.part1.rar", false, {"gap.part3.rar is missing"}},
        // Damaged data are found only by decoding them.
        {"damaged.zip", false, {}},
        {"damaged.zip",
         true,
         {"The archive is damaged: a.txt in damaged.zip could not be read (ZIP bad CRC: 0x1390eca5 should be 0xffab723a)"}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + (c.decodeEveryEntry ? " tested" : ""));
        EXPECT_EQ(Check(c.archive, c.decodeEveryEntry), c.findings);
    }
}

TEST_F(ArchiveCheckTest, TellsHowFarItHasReadOfTheWholeSet)
{
    Check("set.part1.rar", true);
    std::uint64_t size = 0;
    for (int part = 1; part <= 6; ++part)
        size += Sample("test_rar_multivolume_multiple_files.part" + std::to_string(part) + ".rar").size();
    EXPECT_EQ(lastTotal, size);
}

} // namespace
