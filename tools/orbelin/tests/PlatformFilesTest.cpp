/*
 * Tests the PlatformFiles calls the export relies on, each case in a fresh temporary folder of the
 * fixture. It covers Copy and its fail-if-exists flag, Rename, CreateFolder, Delete and
 * RemoveFolder refusals, names found whatever their case and separators, WriteReplacing writing
 * beside a file under a NameBeside name, WriteNew, Overwrite, and SameFile by identity. It also
 * checks the code, path and text each IoError carries. The full-disk cases run only when
 * ORBELIN_SMALL_DISK names a small disk. Several cases make the temporary folder current, so
 * TearDown restores the starting folder.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "IoError.h"
#include "PlatformFiles.h"
#include "TempFolder.h"

namespace {

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    // This overload throws when the folder cannot be listed, so a case fails loudly on a missing
    // folder.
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
    // The flush after every 512-byte chunk makes the refusal appear at the chunk where the disk
    // fills, not later in a buffer.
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

    // Initialised when the fixture is built, before any case changes the current folder.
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
    // Only a copy over an existing file without fail-if-exists may change the target. A refused
    // copy, a missing source and a folder as source must all leave the target's bytes untouched.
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
        // The target is rewritten before each row so every row starts from "target bytes".
        WriteBytes(At("target"), "target bytes");
        EXPECT_EQ(orbelin::Attempt([&] { files_.Copy(At(c.from), At("target"), c.failIfExists); }), c.succeeds);
        EXPECT_EQ(ReadBytes(At("target")), c.target);
    }
    // With fail-if-exists, a target that does not exist yet is still copied to.
    EXPECT_NO_THROW(files_.Copy(At("source"), At("new"), true));
    EXPECT_EQ(ReadBytes(At("new")), "source bytes");
}

TEST_F(PlatformFilesTest, RenameRefusesAnExistingTargetAndDeleteAFolder)
{
    WriteBytes(At("a"), "a");
    WriteBytes(At("b"), "b");
    // Rename never replaces an existing target; both files keep their bytes.
    EXPECT_THROW(files_.Rename(At("a"), At("b")), orbelin::IoError);
    EXPECT_EQ(ReadBytes(At("a")), "a");
    EXPECT_EQ(ReadBytes(At("b")), "b");
    EXPECT_NO_THROW(files_.Rename(At("a"), At("c")));
    EXPECT_FALSE(files_.Exists(At("a")));
    EXPECT_EQ(ReadBytes(At("c")), "a");

    EXPECT_NO_THROW(files_.CreateFolder(At("folder")));
    EXPECT_THROW(files_.CreateFolder(At("folder")), orbelin::IoError);
    // Exists answers false for a folder; it reports files only.
    EXPECT_FALSE(files_.Exists(At("folder")));
    // Delete refuses a folder, which only RemoveFolder takes away.
    EXPECT_THROW(files_.Delete(At("folder")), orbelin::IoError);
    EXPECT_NO_THROW(files_.RemoveFolder(At("folder")));
    EXPECT_NO_THROW(files_.Delete(At("c")));
    // Deleting a file that is already gone is an error, not a silent success.
    EXPECT_THROW(files_.Delete(At("c")), orbelin::IoError);
}

TEST_F(PlatformFilesTest, FindsNamesWhateverTheirLetterCaseAndBackslashes)
{
    files_.CreateFolder(At("Icons"));
    WriteBytes(files_.Join(At("Icons"), "Disk.ico"), "icon");
    // The relative name below resolves against this folder.
    std::filesystem::current_path(At("."));
    const std::string asExported = "ICONS\\DISK.ICO"; // relative and upper-cased

    EXPECT_TRUE(files_.Exists(asExported));
    EXPECT_NO_THROW(files_.Copy(asExported, files_.Join(At("ICONS"), "COPY.ICO"), true));
    // "icons\copy.ico" names the COPY.ICO made just before, whatever the letter case, so
    // fail-if-exists refuses it.
    EXPECT_THROW(files_.Copy(asExported, files_.Join(At("icons"), "copy.ico"), true), orbelin::IoError);
    EXPECT_EQ(ReadBytes(files_.Join(At("Icons"), "Copy.Ico")), "icon");
    // Delete finds the file through yet another case spelling, and afterwards the upper-case name
    // no longer finds it either.
    EXPECT_NO_THROW(files_.Delete(files_.Join(At("icons"), "disk.ICO")));
    EXPECT_FALSE(files_.Exists(asExported));
}

TEST_F(PlatformFilesTest, WritesBesideAndReplacesLeavingOtherFilesAlone)
{
    struct ReplaceCase {
        const char* what;
        bool fileThere;
        bool theirNewFile;   // a ~new.tmp beside that is not ours
        bool theirNewFolder; // a folder ~new2.tmp
    };
    const ReplaceCase cases[] = {
        {"a new file", false, false, false},
        {"over a file", true, false, false},
        {"beside a ~new.tmp that is not ours", true, true, false},
        {"beside a ~new.tmp file and a ~new2.tmp folder", true, true, true},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.Path("p.obq");
        if (c.fileThere)
            WriteBytes(path, "old");
        if (c.theirNewFile)
            WriteBytes(orbelin::NameBeside(path, 1), "theirs");
        if (c.theirNewFolder)
            files_.CreateFolder(orbelin::NameBeside(path, 2));
        orbelin::WriteReplacing(files_, path, "new bytes");
        EXPECT_EQ(files_.Read(path), "new bytes");
        EXPECT_EQ(files_.Exists(orbelin::NameBeside(path, 1)), c.theirNewFile);
        if (c.theirNewFile) {
            EXPECT_EQ(ReadBytes(orbelin::NameBeside(path, 1)), "theirs");
        }
        // A foreign folder at the second name survives; Exists is false for it because it is a
        // folder.
        EXPECT_EQ(files_.IsFolder(orbelin::NameBeside(path, 2)), c.theirNewFolder);
        EXPECT_FALSE(files_.Exists(orbelin::NameBeside(path, 2)));
        // Whatever name beside the file was used for the new bytes, nothing is left under it
        // afterwards.
        EXPECT_FALSE(files_.Exists(orbelin::NameBeside(path, 3)));
    }
}

TEST_F(PlatformFilesTest, WriteNewNeverReplacesAndOverwriteNeverGrows)
{
    EXPECT_TRUE(files_.WriteNew(At("a"), "first"));
    // WriteNew reports false for an existing file and leaves its content as it was.
    EXPECT_FALSE(files_.WriteNew(At("a"), "second"));
    EXPECT_EQ(files_.Read(At("a")), "first");

    // Bytes are replaced in place from the offset: "first" with "IRS" at 1 gives "fIRSt".
    files_.Overwrite(At("a"), 1, "IRS");
    EXPECT_EQ(files_.Read(At("a")), "fIRSt");
    try {
        // Offset 3 plus 3 bytes reaches 6, past the 5-byte file. Overwrite never grows a file, so
        // it fails with ErrorHandleEof and leaves the content unchanged.
        files_.Overwrite(At("a"), 3, "xyz");
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        EXPECT_EQ(e.code(), orbelin::ErrorHandleEof);
    }
    EXPECT_EQ(files_.Read(At("a")), "fIRSt");
    // Overwrite does not create a missing file.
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
        // A missing folder is reported as path-not-found on Windows but as file-not-found on
        // POSIX.
        EXPECT_EQ(e.code(), orbelin::ErrorPathNotFound);
#else
        EXPECT_EQ(e.code(), orbelin::ErrorFileNotFound);
#endif
        // The error names the path the caller gave, not a name beside it.
        EXPECT_EQ(e.path(), missingFolderPath);
        EXPECT_NE(std::string(e.what()).find(missingFolderPath), std::string::npos);
    }
}

// Windows refuses to open a folder as access denied and POSIX opens one for reading: each
// file operation tells the user what stands there instead, and writes nothing.
TEST_F(PlatformFilesTest, AFolderWhereAFileIsExpectedIsToldAsOne)
{
    struct FolderCase {
        const char* name;
        std::function<void(orbelin::FileSystem&, const std::string&)> operation;
    };
    const FolderCase cases[] = {
        {"write",
         [](orbelin::FileSystem& files, const std::string& path) { orbelin::WriteReplacing(files, path, "x"); }},
        {"read", [](orbelin::FileSystem& files, const std::string& path) { files.Read(path); }},
        {"stamp", [](orbelin::FileSystem& files, const std::string& path) { files.Overwrite(path, 0, "x"); }},
    };
    const std::string folderPath = At("sub");
    files_.CreateFolder(folderPath);
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // On both platforms each operation must report ErrorIsAFolder for the folder rather
            // than an access error or a successful read.
            c.operation(files_, folderPath);
            ADD_FAILURE() << "no error";
        } catch (const orbelin::IoError& e) {
            EXPECT_EQ(e.code(), orbelin::ErrorIsAFolder);
            // The message begins with the path and a colon and ends with "(Is a folder)".
            EXPECT_NE(std::string(e.what()).find(folderPath + ": "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("(Is a folder)"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(files_.IsFolder(folderPath));
        // A failed write leaves no file beside the folder either.
        EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
    }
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
    std::filesystem::current_path(At("Folder"));
    const std::string file = files_.Join(At("Folder"), "File.bin");
    // Relative names, "." steps and other letter case all reach File.bin and count as the same
    // file. A twin with equal bytes does not, so content is never compared. A missing file is
    // never the same, not even as itself.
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
    std::filesystem::current_path(At("."));
    for (const bool failIfExists : {false, true}) {
        // Copying a file onto itself through another spelling succeeds and changes nothing, even
        // with fail-if-exists, although the target exists.
        EXPECT_NO_THROW(files_.Copy("ICON.ICO", At("icon.ico"), failIfExists));
        EXPECT_EQ(ReadBytes(At("icon.ico")), "icon bytes");
    }
    // No file is left beside the icon.
    EXPECT_EQ(Entries(), std::vector<std::string>{"icon.ico"});
}

// A write that meets a full disk leaves the file it would have replaced as it was, and
// nothing beside it; the error names the user's file.
TEST_F(PlatformFilesTest, AWriteOntoAFullDiskKeepsTheFileAndLeavesNothingBeside)
{
    const char* disk = std::getenv("ORBELIN_SMALL_DISK");
    if (!disk || !*disk)
        GTEST_SKIP() << "ORBELIN_SMALL_DISK names no small disk";
    const std::string folder = files_.Join(disk, "write");
    std::filesystem::remove_all(folder);
    ASSERT_NO_THROW(files_.CreateFolder(folder)) << "no small disk at " << disk;
    const std::string project = files_.Join(folder, "project.obq");
    WriteBytes(project, "old");
    FillDisk(files_.Join(folder, "filler"));
    try {
        // 64 KiB of new content cannot fit on the filled disk.
        orbelin::WriteReplacing(files_, project, std::string(64 * 1024, 'n'));
        ADD_FAILURE() << "no error";
    } catch (const orbelin::IoError& e) {
        // The error names the project file, not the name beside it where the write was attempted.
        EXPECT_EQ(e.path(), project) << "the error names the user's file";
        EXPECT_EQ(e.code(), orbelin::ErrorDiskFull);
    }
    EXPECT_EQ(ReadBytes(project), "old");
    // Only the filler and the untouched project remain: nothing is left beside it.
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"filler", "project.obq"}));
    std::filesystem::remove_all(folder);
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
    ASSERT_NO_THROW(files_.CreateFolder(folder)) << "no small disk at " << disk;
    const std::string target = files_.Join(folder, "unrar32.exe");
    WriteBytes(target, "the program as it was");
    FillDisk(files_.Join(folder, "filler"));
    // The source lies in the ordinary temporary folder; only the target is on the small disk.
    WriteBytes(At("source"), std::string(64 * 1024, 's'));

    EXPECT_THROW(files_.Copy(At("source"), target, false), orbelin::IoError);

    // The target keeps its whole old content; a copy that failed midway must not leave part of a
    // program.
    EXPECT_EQ(ReadBytes(target), "the program as it was");
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"filler", "unrar32.exe"}));
    std::filesystem::remove_all(folder);
}

#ifndef _WIN32
// Put in place by a rename, the new file would take the name of a device or a pipe and the
// node itself would be gone.
TEST_F(PlatformFilesTest, AWriteBesideNeverReplacesAPipe)
{
    const std::string pipe = At("pipe");
    // A named pipe with owner read and write permission only.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // WriteReplacing refuses instead of renaming a regular file over the pipe.
    EXPECT_THROW(orbelin::WriteReplacing(files_, pipe, "bytes"), orbelin::IoError);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});
}
#endif
