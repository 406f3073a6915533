#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "IoError.h"
#include "PlatformFiles.h"
#include "TempFolder.h"
#include "WriteReplacing.h"

namespace {

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes to the file until the disk takes no more.
void FillDisk(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    const std::string chunk(512, 'x');
    while (out.write(chunk.data(), chunk.size()) && out.flush()) {
    }
}

} // namespace

// The semantics the export relies on, which the POSIX side takes over from Win32.
class PlatformFilesTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::current_path(startFolder_); }
    std::string At(const std::string& name) const { return folder_.Path(name); }
    std::vector<std::string> Entries() const { return EntriesOf(folder_.Path("")); }

    const std::filesystem::path startFolder_ = std::filesystem::current_path();
    TempFolder folder_;
    PlatformFiles files_;
};

TEST_F(PlatformFilesTest, CopyHonoursFailIfExistsAndNeverTouchesTheTargetForAMissingSource)
{
    struct CopyCase {
        const char* name;
        const char* from;
        bool failIfExists;
        bool succeeds;
        std::string target; // afterwards
    };
    const CopyCase cases[] = {
        {"over an existing file", "source", false, true, "source bytes"},
        {"refused over an existing file", "source", true, false, "target bytes"},
        {"from a missing file", "missing", false, false, "target bytes"},
        {"from a folder", "folder", false, false, "target bytes"},
    };
    WriteBytes(At("source"), "source bytes");
    files_.CreateFolder(At("folder"));
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(At("target"), "target bytes");
        EXPECT_EQ(files_.Copy(At(c.from), At("target"), c.failIfExists) == 0, c.succeeds);
        EXPECT_EQ(ReadBytes(At("target")), c.target);
    }
    EXPECT_EQ(files_.Copy(At("source"), At("new"), true), 0);
    EXPECT_EQ(ReadBytes(At("new")), "source bytes");
}

TEST_F(PlatformFilesTest, RenameRefusesAnExistingTargetAndDeleteAFolder)
{
    WriteBytes(At("a"), "a");
    WriteBytes(At("b"), "b");
    EXPECT_NE(files_.Rename(At("a"), At("b")), 0);
    EXPECT_EQ(ReadBytes(At("a")), "a");
    EXPECT_EQ(ReadBytes(At("b")), "b");
    EXPECT_EQ(files_.Rename(At("a"), At("c")), 0);
    EXPECT_FALSE(files_.Exists(At("a")));
    EXPECT_EQ(ReadBytes(At("c")), "a");

    EXPECT_EQ(files_.CreateFolder(At("folder")), 0);
    EXPECT_NE(files_.CreateFolder(At("folder")), 0);
    EXPECT_FALSE(files_.Exists(At("folder")));
    EXPECT_NE(files_.Delete(At("folder")), 0);
    EXPECT_EQ(files_.RemoveFolder(At("folder")), 0);
    EXPECT_EQ(files_.Delete(At("c")), 0);
    EXPECT_NE(files_.Delete(At("c")), 0);
}

TEST_F(PlatformFilesTest, FindsNamesWhateverTheirLetterCaseAndBackslashes)
{
    files_.CreateFolder(At("Icons"));
    WriteBytes(files_.Join(At("Icons"), "Disk.ico"), "icon");
    files_.MakeCurrent(At("."));
    const std::string asExported = "ICONS\\DISK.ICO"; // relative and upper-cased

    EXPECT_TRUE(files_.Exists(asExported));
    EXPECT_EQ(files_.Copy(asExported, files_.Join(At("ICONS"), "COPY.ICO"), true), 0);
    EXPECT_NE(files_.Copy(asExported, files_.Join(At("icons"), "copy.ico"), true), 0);
    EXPECT_EQ(ReadBytes(files_.Join(At("Icons"), "Copy.Ico")), "icon");
    EXPECT_EQ(files_.Delete(files_.Join(At("icons"), "disk.ICO")), 0);
    EXPECT_FALSE(files_.Exists(asExported));
}

TEST_F(PlatformFilesTest, SameFileGoesByTheFileNotByHowItsPathIsSpelt)
{
    struct SameCase {
        const char* name;
        std::string a;
        std::string b;
        bool same;
    };
    files_.CreateFolder(At("Folder"));
    WriteBytes(files_.Join(At("Folder"), "File.bin"), "bytes");
    WriteBytes(files_.Join(At("Folder"), "Twin.bin"), "bytes");
    files_.MakeCurrent(At("Folder"));
    const std::string file = files_.Join(At("Folder"), "File.bin");
    const SameCase cases[] = {
        {"one spelling", file, file, true},
        {"relative", file, "File.bin", true},
        {"through the current folder", file, files_.Join(At("Folder"), ".") + "\\File.bin", true},
        {"other letter case", file, files_.Join(At("FOLDER"), "file.BIN"), true},
        {"another file of the same bytes", file, files_.Join(At("Folder"), "Twin.bin"), false},
        {"a missing file", files_.Join(At("Folder"), "Gone.bin"), files_.Join(At("Folder"), "Gone.bin"), false},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files_.SameFile(c.a, c.b), c.same);
    }
}

TEST_F(PlatformFilesTest, ACopyOntoItselfChangesNothingAndSucceeds)
{
    WriteBytes(At("icon.ico"), "icon bytes");
    files_.MakeCurrent(At("."));
    for (const bool failIfExists : {false, true}) {
        EXPECT_EQ(files_.Copy("ICON.ICO", At("icon.ico"), failIfExists), 0);
        EXPECT_EQ(ReadBytes(At("icon.ico")), "icon bytes");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"icon.ico"});
}

TEST_F(PlatformFilesTest, WriteReplacingPutsOnlyACompleteFileInPlace)
{
    WriteBytes(At("project.obq"), "old");
    try {
        orbelin::WriteReplacing(files_, At("project.obq"), [](const std::string& newFile) {
            WriteBytes(newFile, "half");
            throw orbelin::IoError(orbelin::ErrorDiskFull, newFile, "cannot write");
        });
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        EXPECT_EQ(e.path(), At("project.obq")) << "the error names the user's file";
        EXPECT_EQ(e.code(), orbelin::ErrorDiskFull);
    }
    EXPECT_EQ(ReadBytes(At("project.obq")), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"project.obq"});

    orbelin::WriteReplacing(files_, At("project.obq"), [](const std::string& newFile) { WriteBytes(newFile, "new"); });
    EXPECT_EQ(ReadBytes(At("project.obq")), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"project.obq"});

    files_.CreateFolder(At("folder.obq"));
    bool written = false;
    EXPECT_THROW(orbelin::WriteReplacing(files_, At("folder.obq"), [&](const std::string&) { written = true; }),
                 orbelin::IoError);
    EXPECT_FALSE(written);
}

// A copy that meets a full disk leaves the file it would have replaced whole, and nothing
// beside it: never a cut-off program. ctest mounts a small tmpfs for it (ORBELIN_SMALL_DISK).
TEST_F(PlatformFilesTest, ACopyOntoAFullDiskKeepsTheTargetAndLeavesNothingBeside)
{
    const char* disk = std::getenv("ORBELIN_SMALL_DISK");
    if (!disk || !*disk)
        GTEST_SKIP() << "ORBELIN_SMALL_DISK names no small disk";
    const std::string folder = files_.Join(disk, "copy");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(files_.CreateFolder(folder), 0) << "no small disk at " << disk;
    const std::string target = files_.Join(folder, "unrar32.exe");
    WriteBytes(target, "the program as it was");
    FillDisk(files_.Join(folder, "filler"));
    WriteBytes(At("source"), std::string(64 * 1024, 's'));

    EXPECT_NE(files_.Copy(At("source"), target, false), 0);

    EXPECT_EQ(ReadBytes(target), "the program as it was");
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"filler", "unrar32.exe"}));
    std::filesystem::remove_all(folder);
}
