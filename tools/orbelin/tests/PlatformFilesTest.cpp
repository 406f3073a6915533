#include <gtest/gtest.h>

#include <filesystem>

#include "IoError.h"
#include "PlatformFiles.h"
#include "TempFolder.h"

// The semantics the export relies on, which the POSIX side takes over from Win32.
class PlatformFilesTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::current_path(startFolder_); }
    std::string At(const std::string& name) const { return folder_.Path(name); }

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

TEST_F(PlatformFilesTest, WritesBesideAndReplacesLeavingOtherFilesAlone)
{
    struct ReplaceCase {
        const char* what;
        bool fileThere;
        bool theirNewFile;   // a NAME.new that is not ours
        bool theirNewFolder; // a folder NAME.new2
    };
    const ReplaceCase cases[] = {
        {"a new file", false, false, false},
        {"over a file", true, false, false},
        {"beside a .new file that is not ours", true, true, false},
        {"beside a .new file and a .new2 folder", true, true, true},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.Path("p.obq");
        if (c.fileThere)
            WriteBytes(path, "old");
        if (c.theirNewFile)
            WriteBytes(path + ".new", "theirs");
        if (c.theirNewFolder)
            files_.CreateFolder(path + ".new2");
        orbelin::WriteReplacing(files_, path, "new bytes");
        EXPECT_EQ(files_.Read(path), "new bytes");
        EXPECT_EQ(files_.Exists(path + ".new"), c.theirNewFile);
        if (c.theirNewFile) {
            EXPECT_EQ(ReadBytes(path + ".new"), "theirs");
        }
        EXPECT_EQ(files_.IsFolder(path + ".new2"), c.theirNewFolder);
        EXPECT_FALSE(files_.Exists(path + ".new2"));
        EXPECT_FALSE(files_.Exists(path + ".new3"));
    }
}

TEST_F(PlatformFilesTest, WriteNewNeverReplacesAndOverwriteNeverGrows)
{
    EXPECT_TRUE(files_.WriteNew(At("a"), "first"));
    EXPECT_FALSE(files_.WriteNew(At("a"), "second"));
    EXPECT_EQ(files_.Read(At("a")), "first");

    files_.Overwrite(At("a"), 1, "IRS");
    EXPECT_EQ(files_.Read(At("a")), "fIRSt");
    try {
        files_.Overwrite(At("a"), 3, "xyz");
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        EXPECT_EQ(e.code(), orbelin::ErrorHandleEof);
    }
    EXPECT_EQ(files_.Read(At("a")), "fIRSt");
    EXPECT_THROW(files_.Overwrite(At("missing"), 0, "x"), orbelin::IoError);
    EXPECT_FALSE(files_.Exists(At("missing")));
    try {
        files_.Read(At("missing"));
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        EXPECT_EQ(e.code(), orbelin::ErrorFileNotFound);
    }
}

TEST_F(PlatformFilesTest, AFailedWriteNamesTheFileWithTheSystemCodeAndLeavesNothing)
{
    const std::string missingFolderPath = files_.Join(At("missing"), "x.obq");
    try {
        orbelin::WriteReplacing(files_, missingFolderPath, "bytes");
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
#ifdef _WIN32
        EXPECT_EQ(e.code(), orbelin::ErrorPathNotFound);
#else
        EXPECT_EQ(e.code(), orbelin::ErrorFileNotFound);
#endif
        EXPECT_EQ(e.path(), missingFolderPath);
        EXPECT_NE(std::string(e.what()).find(missingFolderPath), std::string::npos);
    }

    files_.CreateFolder(At("sub"));
    try {
        orbelin::WriteReplacing(files_, At("sub"), "bytes");
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        EXPECT_EQ(e.code(), orbelin::ErrorAccessDenied);
        EXPECT_EQ(e.path(), At("sub"));
    }
    EXPECT_TRUE(files_.IsFolder(At("sub")));
    EXPECT_FALSE(files_.Exists(At("sub.new")));
}

#ifndef _WIN32
TEST_F(PlatformFilesTest, AFullDiskIsReportedAndADeviceIsNeverRemoved)
{
    try {
        files_.Write("/dev/full", "bytes");
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        EXPECT_EQ(e.code(), orbelin::ErrorDiskFull);
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}
#endif
