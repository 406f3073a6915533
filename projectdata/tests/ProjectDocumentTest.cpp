/*
 * Checks ProjectDocument, which holds a project, the file it belongs to and whether it is saved.
 * It opens, saves, prepares test runs and exports through a FileSystem, here a MemoryFileSystem,
 * so each test can read back every file and call. Most tests save first so that Saved() starts
 * true, then make one change and check both the project and Saved(). Saved() follows the data: a
 * change that leaves what would be written the same keeps it true. A failed Open or SaveAs must
 * leave the earlier files and project in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>
#include <string>

#include "DataFile.h"
#include "IoError.h"
#include "MemoryFileSystem.h"
#include "ProjectDocument.h"
#include "Stamp.h"
#include "WorkedExample.h"

using namespace orbelin;

namespace {

// Builds an unsaved document with count tabs named Tab0, Tab1 and so on; WithButtons does the same
// for buttons.
ProjectDocument WithTabs(int count)
{
    ProjectDocument document;
    for (int n = 0; n < count; ++n)
        document.AppendTab("Tab" + std::to_string(n));
    return document;
}

ProjectDocument WithButtons(int count)
{
    ProjectDocument document;
    for (int n = 0; n < count; ++n)
        document.AppendButton("Button" + std::to_string(n));
    return document;
}

// A document as Open leaves it: the worked example, saved, read from file.
ProjectDocument Opened(MemoryFileSystem& files, const std::string& file)
{
    // WorkedExampleFile is the text that saving WorkedExampleProject writes, as the save test
    // shows, so the opened document starts saved.
    files.files[file] = WorkedExampleFile;
    ProjectDocument document;
    document.Open(files, file);
    return document;
}

// 1024 bytes. The test run checks that the copy keeps this size and every byte before
// ChecksumOffset.
std::string ExtractorBytes() { return std::string(1024, 'M'); }

} // namespace

TEST(ProjectDocument, AppendsUpToTheLimitsAndNamedOnly)
{
    // One append onto a document that already holds existing entries. The refusal expected is
    // None, NoRoom at the limit, or NoName for an empty name.
    struct AppendCase {
        const char* what;
        bool tab;
        int existing;
        std::string name;
        AppendRefusal refusal;
    };
    const AppendCase cases[] = {
        {"a first tab", true, 0, "Game", AppendRefusal::None},
        {"the 200th tab", true, MaxTabs - 1, "Game", AppendRefusal::None},
        {"a 201st tab", true, MaxTabs, "Game", AppendRefusal::NoRoom},
        {"a tab without a name", true, 0, "", AppendRefusal::NoName},
        {"a first button", false, 0, "Setup", AppendRefusal::None},
        {"the third button", false, MaxButtons - 1, "Setup", AppendRefusal::None},
        {"a fourth button", false, MaxButtons, "Setup", AppendRefusal::NoRoom},
        {"a button without a name", false, 0, "", AppendRefusal::NoName},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        ProjectDocument document = c.tab ? WithTabs(c.existing) : WithButtons(c.existing);
        // Saving first makes Saved() true, so it turns false only when the append succeeds. A
        // refused append changes neither the count nor the saved state.
        document.SaveAs(files, "C:\\p.obq");
        const AppendRefusal refusal = c.tab ? document.AppendTab(c.name) : document.AppendButton(c.name);
        EXPECT_EQ(refusal, c.refusal);
        const bool appended = c.refusal == AppendRefusal::None;
        EXPECT_EQ(c.tab ? document.TabCount() : document.ButtonCount(), c.existing + (appended ? 1 : 0));
        EXPECT_EQ(document.Saved(), !appended);
        if (appended && c.tab) {
            // A new tab holds only its name with every other field empty, and a new button has an
            // empty command.
            EXPECT_EQ(document.Tab(c.existing), (ListType{c.name, "", "", "", ""}));
        } else if (appended) {
            EXPECT_EQ(document.Button(c.existing), (ExtraButton{c.name, ""}));
        }
    }
}

TEST(ProjectDocument, AChangeThatChangesWhatTheFileHoldsIsUnsaved)
{
    const ListType game{"Game", "RAR", "D:\\GAME.RAR", "", "D:\\game.ico"};
    // The game tab after a change, and whether the document still counts as saved.
    struct ChangeCase {
        const char* what;
        ListType changed;
        bool saved;
    };
    // A new-folder field equal to the tab name counts the same as an empty one, so setting it
    // keeps the document saved. Renaming the tab is a change even with that field left empty.
    const ChangeCase cases[] = {
        {"nothing changed", game, true},
        {"the new folder named as the tab", {"Game", "RAR", "D:\\GAME.RAR", "Game", "D:\\game.ico"}, true},
        {"a new folder of its own", {"Game", "RAR", "D:\\GAME.RAR", "Games", "D:\\game.ico"}, false},
        {"a new name, the new folder kept as none", {"Play", "RAR", "D:\\GAME.RAR", "", "D:\\game.ico"}, false},
        {"the type", {"Game", "ZIP", "D:\\GAME.RAR", "", "D:\\game.ico"}, false},
        {"the archive", {"Game", "RAR", "D:\\GAME.ZIP", "", "D:\\game.ico"}, false},
        {"the icon removed", {"Game", "RAR", "D:\\GAME.RAR", "", ""}, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        ProjectDocument document = WithTabs(2);
        document.ChangeTab(1, game);
        document.SaveAs(files, "C:\\p.obq");
        document.ChangeTab(1, c.changed);
        EXPECT_EQ(document.Saved(), c.saved);
        EXPECT_EQ(document.Tab(1), c.changed);
        // ChangeTab alters only the index given.
        EXPECT_EQ(document.Tab(0).TabName, "Tab0");
    }

    MemoryFileSystem files;
    ProjectDocument document = WithButtons(1);
    document.SaveAs(files, "C:\\p.obq");
    // Setting a button to its current values is no change; a new command is.
    document.ChangeButton(0, {"Button0", ""});
    EXPECT_TRUE(document.Saved());
    document.ChangeButton(0, {"Button0", "setup.exe"});
    EXPECT_FALSE(document.Saved());
    EXPECT_EQ(document.Button(0).ButtonRun, "setup.exe");
}

TEST(ProjectDocument, MovesAndDeletesChangeOnlyWhatTheyMove)
{
    // Moves the entry at from by step. The case gives the position returned, the order afterwards,
    // and whether the document is still saved.
    struct MoveCase {
        const char* what;
        std::vector<std::string> names;
        int from;
        int step;
        int position; // afterwards
        std::vector<std::string> order;
        bool saved;
    };
    // A move from out of range, or past either end, returns from and changes nothing. Exchanging
    // two equal entries returns the new position 1 but stays saved, since the data is the same.
    const MoveCase cases[] = {
        {"down", {"A", "B", "C"}, 0, +1, 1, {"B", "A", "C"}, false},
        {"up", {"A", "B", "C"}, 2, -1, 1, {"A", "C", "B"}, false},
        {"the first up", {"A", "B"}, 0, -1, 0, {"A", "B"}, true},
        {"the last down", {"A", "B"}, 1, +1, 1, {"A", "B"}, true},
        {"none selected", {"A", "B"}, -1, +1, -1, {"A", "B"}, true},
        {"past the end", {"A", "B"}, 5, -1, 5, {"A", "B"}, true},
        {"two equal entries exchanged", {"A", "A"}, 0, +1, 1, {"A", "A"}, true},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs once with tabs and once with buttons. A document here holds only one
        // kind, so collecting both lists gives the order of that kind.
        for (const bool tabs : {true, false}) {
            MemoryFileSystem files;
            ProjectDocument document;
            for (const std::string& name : c.names)
                tabs ? document.AppendTab(name) : document.AppendButton(name);
            document.SaveAs(files, "C:\\p.obq");
            EXPECT_EQ(tabs ? document.MoveTab(c.from, c.step) : document.MoveButton(c.from, c.step), c.position);
            std::vector<std::string> order;
            for (const ListType& tab : document.Project().tabs)
                order.push_back(tab.TabName);
            for (const ExtraButton& button : document.Project().buttons)
                order.push_back(button.ButtonName);
            EXPECT_EQ(order, c.order);
            EXPECT_EQ(document.Saved(), c.saved);
        }
    }

    MemoryFileSystem files;
    ProjectDocument document = WithTabs(3);
    document.AppendButton("Setup");
    document.SaveAs(files, "C:\\p.obq");
    // Deleting index -1, or an index past the end, does nothing, so the document stays saved until
    // a real deletion.
    document.DeleteTab(-1);
    document.DeleteTab(3);
    document.DeleteButton(1);
    EXPECT_TRUE(document.Saved());
    document.DeleteTab(1);
    EXPECT_FALSE(document.Saved());
    ASSERT_EQ(document.TabCount(), 2);
    // Tab1 was removed, so Tab2 moved up to index 1.
    EXPECT_EQ(document.Tab(1).TabName, "Tab2");
    document.DeleteButton(0);
    EXPECT_EQ(document.ButtonCount(), 0);
}

TEST(ProjectDocument, DefaultFolderIsAChangeOnlyWhenItDiffers)
{
    MemoryFileSystem files;
    ProjectDocument document = Opened(files, "C:\\p.obq");
    // The opened file already holds this default folder, so setting it again is no change. A
    // folder one letter shorter is a change.
    document.SetDefaultDir("c:\\games");
    EXPECT_TRUE(document.Saved());
    document.SetDefaultDir("c:\\game");
    EXPECT_FALSE(document.Saved());
    EXPECT_EQ(document.Project().DefaultDir, "c:\\game");
}

TEST(ProjectDocument, NewForgetsTheFileSoThatSaveAsksForAName)
{
    MemoryFileSystem files;
    ProjectDocument document = Opened(files, "C:\\last.obq");
    document.AppendTab("More");
    // New empties the project and forgets the file name but leaves the file itself as it was.
    document.New();
    EXPECT_EQ(document.CurrentFile(), "");
    EXPECT_TRUE(document.NeedsName());
    EXPECT_TRUE(document.Saved());
    EXPECT_EQ(document.TabCount(), 0);
    EXPECT_EQ(document.ButtonCount(), 0);
    EXPECT_EQ(document.Project().DefaultDir, "");
    EXPECT_EQ(files.files.at("C:\\last.obq"), WorkedExampleFile);
}

TEST(ProjectDocument, OpenReadsTheWholeFileBeforeItReplacesTheProject)
{
    MemoryFileSystem files;
    ProjectDocument document = Opened(files, "C:\\p.obq");
    EXPECT_EQ(document.Project().tabs, WorkedExampleProject().tabs);
    EXPECT_EQ(document.Project().buttons, WorkedExampleProject().buttons);
    EXPECT_EQ(document.CurrentFile(), "C:\\p.obq");
    EXPECT_TRUE(document.Saved());

    document.AppendTab("Unsaved");
    // The missing file throws before the project is touched, so the unsaved tab, the file name and
    // Saved() all stay. 3 is the worked example's two tabs plus the appended one.
    EXPECT_THROW(document.Open(files, "C:\\missing.obq"), IoError);
    EXPECT_EQ(document.TabCount(), 3);
    EXPECT_EQ(document.CurrentFile(), "C:\\p.obq");
    EXPECT_FALSE(document.Saved());
}

TEST(ProjectDocument, SaveWritesBesideAndReplacesOnlyWhenComplete)
{
    struct SaveCase {
        // The other files around the project, the write failure set before saving, whether SaveAs
        // succeeds, and every file expected afterwards.
        const char* what;
        std::map<std::string, std::string> before; // besides the project file
        int writeFailure;
        bool saved;
        std::map<std::string, std::string> after; // every file afterwards
    };
    const std::string old = "old bytes";
    const std::string written = WorkedExampleFile;
    // The .obq.new and ~new files belong to someone else and must come through untouched. When the
    // write fails on a full disk, p.obq keeps its old bytes.
    const SaveCase cases[] = {
        {"over the file", {}, 0, true, {{"C:\\p.obq", written}}},
        {"beside a NAME.obq.new that is not ours",
         {{"C:\\p.obq.new", "theirs"}},
         0,
         true,
         {{"C:\\p.obq", written}, {"C:\\p.obq.new", "theirs"}}},
        {"beside a ~new.tmp that is not ours",
         {{"C:\\~new.tmp", "theirs"}},
         0,
         true,
         {{"C:\\p.obq", written}, {"C:\\~new.tmp", "theirs"}}},
        {"beside ~new.tmp and ~new2.tmp that are not ours",
         {{"C:\\~new.tmp", "theirs"}, {"C:\\~new2.tmp", "theirs too"}},
         0,
         true,
         {{"C:\\p.obq", written}, {"C:\\~new.tmp", "theirs"}, {"C:\\~new2.tmp", "theirs too"}}},
        {"onto a full disk", {}, ErrorDiskFull, false, {{"C:\\p.obq", old}}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        files.files = c.before;
        files.files["C:\\p.obq"] = old;
        ProjectDocument document;
        // A first save under another name makes the document named and saved. Erasing that file
        // leaves the map holding only the case's files and p.obq.
        document.SaveAs(files, "C:\\other.obq");
        files.files.erase("C:\\other.obq");
        // The worked example is rebuilt through appends and changes, so the text saved must equal
        // WorkedExampleFile.
        for (const ListType& tab : WorkedExampleProject().tabs) {
            document.AppendTab(tab.TabName);
            document.ChangeTab(document.TabCount() - 1, tab);
        }
        for (const ExtraButton& button : WorkedExampleProject().buttons) {
            document.AppendButton(button.ButtonName);
            document.ChangeButton(document.ButtonCount() - 1, button);
        }
        document.SetDefaultDir(WorkedExampleProject().DefaultDir);
        // Set only now, so that the first save above succeeded.
        files.writeFailure = c.writeFailure;
        if (c.saved) {
            document.SaveAs(files, "C:\\p.obq");
        } else {
            EXPECT_THROW(document.SaveAs(files, "C:\\p.obq"), IoError);
        }
        // No file but p.obq may differ, and no extra file may be left over.
        EXPECT_EQ(files.files, c.after);
        EXPECT_EQ(document.Saved(), c.saved);
        // CurrentFile is the new name in every case, including the failed save.
        EXPECT_EQ(document.CurrentFile(), "C:\\p.obq");
    }
}

TEST(ProjectDocument, SaveWritesToTheCurrentFile)
{
    MemoryFileSystem files;
    ProjectDocument document = Opened(files, "C:\\p.obq");
    EXPECT_FALSE(document.NeedsName());
    document.SetDefaultDir("d:\\elsewhere");
    // Save needs no name here because Open set the current file.
    document.Save(files);
    EXPECT_TRUE(document.Saved());
    ProjectData expected = WorkedExampleProject();
    expected.DefaultDir = "d:\\elsewhere";
    // The file holds exactly the worked example with the new default folder.
    EXPECT_EQ(files.files.at("C:\\p.obq"), DataFileText(expected));
}

TEST(ProjectDocument, TestRunWritesTheDataAndAStampedCopyBesideTheEditor)
{
    struct TestRunCase {
        const char* what;
        std::map<std::string, std::string> before;
        bool extractorMissing;
    };
    const TestRunCase cases[] = {
        {"a first run", {{"C:\\Ed\\extract.exe", ExtractorBytes()}}, false},
        {"over an earlier run's files",
         {{"C:\\Ed\\extract.exe", ExtractorBytes()}, {"C:\\Ed\\extract.lol", "old copy"}, {"C:\\Ed\\temp.tmp", "old"}},
         false},
        {"without extract.exe", {{"C:\\Ed\\temp.tmp", "old"}}, true},
    };
    for (const TestRunCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        files.files = c.before;
        ProjectDocument document = WithTabs(1);
        // PrepareTestRun writes the project as temp.tmp in the editor folder and copies
        // extract.exe to extract.lol, stamped with the data's checksum. It returns the command
        // that runs the copy on that folder.
        const TestRun run = document.PrepareTestRun(files, "C:\\Ed");
        EXPECT_EQ(run.extractorMissing, c.extractorMissing);
        // The document was never saved, and writing temp.tmp does not change that.
        EXPECT_FALSE(document.Saved()); // temp.tmp is no project file
        if (c.extractorMissing) {
            // Without extract.exe nothing is written, so even an earlier temp.tmp stays as it was.
            EXPECT_TRUE(files.Unchanged());
            continue;
        }
        const std::string data = DataFileText(document.Project());
        EXPECT_EQ(files.files.at("C:\\Ed\\temp.tmp"), data);
        const std::string copy = files.files.at("C:\\Ed\\extract.lol");
        ASSERT_EQ(copy.size(), ExtractorBytes().size());
        // The stamp read at ChecksumOffset equals the checksum of the data file's bytes, and every
        // byte before it is the extractor's.
        EXPECT_EQ(StampFromHeaderBytes(reinterpret_cast<const unsigned char*>(copy.data()) + ChecksumOffset),
                  ChecksumOfBytes(data));
        EXPECT_EQ(copy.substr(0, ChecksumOffset), ExtractorBytes().substr(0, ChecksumOffset));
        EXPECT_EQ(run.commandLine, "\"C:\\Ed\\extract.lol\" \"C:\\Ed\"");
        // extract.exe, temp.tmp and extract.lol: nothing else is left behind, and the older copies
        // were replaced.
        EXPECT_EQ(files.files.size(), 3u);
    }
}

TEST(ProjectDocument, ExportsItsProject)
{
    MemoryFileSystem files;
    // D: is the export root and is known as a folder. C:\Ed holds the extractor, the three
    // unpackers and the icon.
    files.folders = {"C:\\Ed", "D:"};
    files.files["C:\\Ed\\extract.exe"] = ExtractorBytes();
    for (const char* name : {"unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"})
        files.files[std::string("C:\\Ed\\") + name] = name;
    ProjectDocument document;
    document.AppendTab("Game");
    document.ChangeTab(0, {"Game", "RAR", "D:\\GAME.RAR", "", ""});
    files.files["D:\\GAME.RAR"] = "archive";
    const ExportResult result =
        document.Export(files, "D:\\", "C:\\Ed", {[](const std::string&) { return true; }, nullptr});
    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    // D:\GAME.RAR lies in the root D:, so extract.dat in D:\autorun holds it as ..\GAME.RAR.
    const std::string data = DataFileText({{{"Game", "RAR", "..\\GAME.RAR", "", ""}}, {}, ""});
    EXPECT_EQ(files.files.at("D:\\autorun\\extract.dat"), data);
    const std::string exe = files.files.at("D:\\autorun\\autorun.exe");
    EXPECT_EQ(StampFromHeaderBytes(reinterpret_cast<const unsigned char*>(exe.data()) + ChecksumOffset),
              ChecksumOfBytes(data));
    EXPECT_EQ(files.files.at("D:\\autorun\\pkunzip.exe"), "pkunzip.exe");
    // autorun.inf goes in the root itself and names the program and the icon inside AUTORUN.
    EXPECT_EQ(files.files.at("D:\\autorun.inf"),
              "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n");
    // No autorun.dat is written, because the data file is extract.dat.
    EXPECT_FALSE(files.files.count("D:\\autorun\\autorun.dat"));
}
