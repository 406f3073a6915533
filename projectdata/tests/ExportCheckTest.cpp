/*
 * Tests CheckProject, which looks at a project the way the extractor will meet it on the CD, or
 * without a CD root the way a test run meets it from the editor's folder, and returns findings of
 * what will not work. It also tests the check's place inside ExportCdLayout. Every case runs
 * against the same in-memory disks and then requires that nothing was written. A recording
 * ArchiveContentCheck shows which archives are opened, with which option, and how progress is
 * reported around each one.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CdLayout.h"
#include "ExportCheck.h"
#include "MemoryFileSystem.h"

using namespace orbelin;

namespace orbelin {
// Lets gtest print a Finding as its file and text when a comparison fails.
void PrintTo(const Finding& finding, std::ostream* out) { *out << "{" << finding.file << " | " << finding.text << "}"; }
} // namespace orbelin

namespace {

const std::string CdRoot = "D:\\MyCD";
const std::string BaseDir = "C:\\Ed";

// The files of a CD root and of the editor's folder, in the spelling the extractor reaches
// them: paths inside the CD root come upper-cased out of the export.
MemoryFileSystem Disks()
{
    MemoryFileSystem files;
    files.folders = {"C:\\Ed", "D:\\MyCD"};
    for (const char* path :
         {"D:\\MyCD\\DATA\\GAME.RAR", "D:\\MyCD\\autorun\\EXTRA.RAR", "D:\\MyCD\\DISK.ICO", "D:\\MyCD\\SETUP.EXE",
          "D:\\MyCD\\TOOL.exe", "D:\\MyCD\\READ ME.TXT", "C:\\Ed\\GAME.RAR", "C:\\Ed\\TAB.ICO"})
        files.files[path] = "bytes";
    return files;
}

// The archive is spelled in mixed case while the disk holds DATA\GAME.RAR, so this tab passes only
// because paths inside the CD root are upper-cased before lookup.
ListType GoodTab() { return {"Game", "RAR", "D:\\MyCD\\Data\\Game.rar", "", ""}; }

ProjectData WithTab(const ListType& tab) { return {{tab}, {}, ""}; }
ProjectData WithButton(const std::string& command) { return {{GoodTab()}, {{"Setup", command}}, ""}; }

ListType TabWith(const std::string& compType, const std::string& compFile, const std::string& iconFile = "")
{
    return {"Game", compType, compFile, "", iconFile};
}

} // namespace

TEST(ExportCheck, FindsWhatWillNotWorkWhereTheExtractorLooks)
{
    struct CheckCase {
        const char* name;
        ProjectData project;
        std::string cdRoot; // empty: as the test run meets the paths
        std::vector<Finding> findings;
    };
    const std::string TypeHelp =
        " starts no unpacking program (the extractor takes RAR, ACE or ZIP, by the first three letters)";
    // A finding names the value as the project spells it, and the place looked at. A full path
    // inside the CD root is upper-cased. A bare name is sought in CD root\autorun, a leading
    // backslash starts at the CD root, and another drive is used as written. A type passes only
    // when its first three letters are RAR, ACE or ZIP in capitals, so "ZIP archive" passes and
    // "zip" does not. Icons outside the CD root are sought, upper-cased, in the editor's folder.
    const CheckCase cases[] = {
        {"everything in place", WithTab(GoodTab()), CdRoot, {}},
        {"no tab",
         {},
         CdRoot,
         {{"", "No tab: the extractor will only show \"You must have at least 1 tab to run the extractor\" and end"}}},
        // Archives, where the extractor in D:\MyCD\autorun looks for them.
        {"archive missing in the CD root",
         WithTab(TabWith("RAR", "d:\\mycd\\Data\\Lost.rar")),
         CdRoot,
         {{"d:\\mycd\\Data\\Lost.rar", "Tab \"Game\": archive not found at D:\\MyCD\\DATA\\LOST.RAR"}}},
        {"relative archive beside the extractor", WithTab(TabWith("RAR", "EXTRA.RAR")), CdRoot, {}},
        {"relative archive not beside the extractor",
         WithTab(TabWith("RAR", "GAME.RAR")),
         CdRoot,
         {{"GAME.RAR", "Tab \"Game\": archive not found at D:\\MyCD\\autorun\\GAME.RAR"}}},
        {"archive from the CD's root", WithTab(TabWith("RAR", "\\DATA\\GAME.RAR")), CdRoot, {}},
        {"archive on another drive",
         WithTab(TabWith("RAR", "E:\\Game.rar")),
         CdRoot,
         {{"E:\\Game.rar", "Tab \"Game\": archive not found at E:\\Game.rar"}}},
        {"no archive named", WithTab(TabWith("RAR", "")), CdRoot, {{"", "Tab \"Game\": no archive named"}}},
        // Compression types, of which the extractor reads three letters.
        {"type ZIP archive", WithTab(TabWith("ZIP archive", "\\DATA\\GAME.RAR")), CdRoot, {}},
        {"type 7Z",
         WithTab(TabWith("7Z", "\\DATA\\GAME.RAR")),
         CdRoot,
         {{"\\DATA\\GAME.RAR", "Tab \"Game\": the compression type \"7Z\"" + TypeHelp}}},
        {"type zip",
         WithTab(TabWith("zip", "\\DATA\\GAME.RAR")),
         CdRoot,
         {{"\\DATA\\GAME.RAR", "Tab \"Game\": the compression type \"zip\"" + TypeHelp}}},
        {"type typed over",
         WithTab(TabWith("Best RBig archiveAR", "\\DATA\\GAME.RAR")),
         CdRoot,
         {{"\\DATA\\GAME.RAR", "Tab \"Game\": the compression type \"Best RBig archiveAR\"" + TypeHelp}}},
        {"no type",
         WithTab(TabWith("", "\\DATA\\GAME.RAR")),
         CdRoot,
         {{"\\DATA\\GAME.RAR", "Tab \"Game\": the compression type \"\"" + TypeHelp}}},
        // Icons: inside the CD root where the extractor looks, outside where the export copies them from.
        {"icon in the CD root", WithTab(TabWith("RAR", "\\DATA\\GAME.RAR", "D:\\MyCD\\disk.ico")), CdRoot, {}},
        {"icon copied from the editor's folder", WithTab(TabWith("RAR", "\\DATA\\GAME.RAR", "tab.ico")), CdRoot, {}},
        {"icon to copy missing",
         WithTab(TabWith("RAR", "\\DATA\\GAME.RAR", "icons\\tab.ico")),
         CdRoot,
         {{"icons\\tab.ico", "Tab \"Game\": icon not found at C:\\Ed\\ICONS\\TAB.ICO"}}},
        // Extra buttons.
        {"button without a command", WithButton(""), CdRoot, {{"", "Extra button \"Setup\": no file to launch named"}}},
        {"button of blanks", WithButton("  "), CdRoot, {{"", "Extra button \"Setup\": no file to launch named"}}},
        {"button on the CD", WithButton("D:\\MyCD\\Setup.exe /s"), CdRoot, {}},
        {"button found with .exe added", WithButton("D:\\MyCD\\Tool /s"), CdRoot, {}},
        {"button quoted", WithButton("\"D:\\MyCD\\Setup.exe\" /s"), CdRoot, {}},
        {"button on a file with a blank", WithButton("D:\\MyCD\\Read me.txt"), CdRoot, {}},
        {"button missing",
         WithButton("D:\\MyCD\\Install.exe /s"),
         CdRoot,
         {{"D:\\MyCD\\Install.exe /s", "Extra button \"Setup\": file to launch not found at D:\\MyCD\\INSTALL.EXE"}}},
        {"button by a bare name", WithButton("notepad README.TXT"), CdRoot, {}},
        // Without a CD root the paths are read as the test run reads them, from the editor's folder.
        {"test run: relative archive", WithTab(TabWith("RAR", "GAME.RAR")), "", {}},
        {"test run: archive from the root",
         WithTab(TabWith("RAR", "\\GAME.RAR")),
         "",
         {{"\\GAME.RAR", "Tab \"Game\": archive not found at C:\\GAME.RAR"}}},
        {"test run: relative command",
         {{TabWith("RAR", "GAME.RAR")}, {{"Run", "tools\\run.exe"}}, ""},
         "",
         {{"tools\\run.exe", "Extra button \"Run\": file to launch not found at C:\\Ed\\tools\\run.exe"}}},
    };
    // A button of blanks counts as having no command. A quoted path, a path with a blank, or a
    // first word that exists once .exe is appended is found, and a bare name such as notepad is
    // not checked. Without a CD root, a bare archive resolves in the editor's folder and a leading
    // backslash at its drive's root. The relative command keeps its spelling, tools\run.exe.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = Disks();
        EXPECT_EQ(CheckProject(c.project, {c.cdRoot, BaseDir}, files), c.findings);
        // The check only looks: no case may create, change or delete a file.
        EXPECT_TRUE(files.Unchanged());
    }
}

namespace {

// Stands in for the unpacking program's reader: what it was asked, and one finding per archive.
class RecordingReader final : public ArchiveContentCheck {
public:
    // Records each path and the decode flag, relays half of a 10-unit job, and returns one problem
    // per archive, so the test can see how findings are attributed to tabs.
    std::vector<std::string> Check(const std::string& path, bool decodeEveryEntry,
                                   const ReadProgress& progress) override
    {
        read.push_back(path);
        decoded = decodeEveryEntry;
        progress(5, 10);
        return {"entry x.txt: method 99 is not decoded"};
    }

    std::vector<std::string> read;
    bool decoded = false;
};

} // namespace

TEST(ExportCheck, ReadsEachArchiveThatIsThereOnceWithTheReaderItIsGiven)
{
    MemoryFileSystem files = Disks();
    RecordingReader reader;
    std::vector<CheckProgress> progress;
    CheckOptions options;
    options.archives = &reader;
    options.decodeEveryEntry = true;
    options.progress = [&](const CheckProgress& step) { progress.push_back(step); };
    // The first two tabs name the same archive in two spellings, the third names a missing one,
    // and the fourth one lies beside the extractor.
    const ProjectData project{{TabWith("RAR", "D:\\MyCD\\Data\\Game.rar"), TabWith("RAR", "\\DATA\\GAME.RAR"),
                               TabWith("RAR", "Lost.rar"), TabWith("RAR", "EXTRA.RAR")},
                              {},
                              ""};

    const std::vector<Finding> findings = CheckProject(project, {CdRoot, BaseDir}, files, options);

    // The shared archive is read once under its resolved path, and the missing one not at all.
    EXPECT_EQ(reader.read, (std::vector<std::string>{"D:\\MyCD\\DATA\\GAME.RAR", "D:\\MyCD\\autorun\\EXTRA.RAR"}));
    EXPECT_TRUE(reader.decoded);
    // The shared archive's problem is reported once, against the first tab's spelling, and the
    // second tab adds nothing.
    EXPECT_EQ(findings, (std::vector<Finding>{
                            {"D:\\MyCD\\Data\\Game.rar", "Tab \"Game\": entry x.txt: method 99 is not decoded"},
                            {"Lost.rar", "Tab \"Game\": archive not found at D:\\MyCD\\autorun\\Lost.rar"},
                            {"EXTRA.RAR", "Tab \"Game\": entry x.txt: method 99 is not decoded"},
                        }));
    // Each archive's start, then what its reader told.
    ASSERT_EQ(progress.size(), 4u);
    // Index and count concern archives actually read, not tabs. Count is 2 rather than 4, and
    // EXTRA.RAR has index 1 although it is the fourth tab.
    EXPECT_EQ(progress[0].index, 0u);
    EXPECT_EQ(progress[0].total, 0u);
    EXPECT_EQ(progress[1].index, 0u);
    EXPECT_EQ(progress[2].index, 1u);
    EXPECT_EQ(progress[2].archive, "D:\\MyCD\\autorun\\EXTRA.RAR");
    EXPECT_EQ(progress[2].done, 0u);
    EXPECT_EQ(progress[3].index, 1u);
    EXPECT_EQ(progress[3].count, 2u);
    EXPECT_EQ(progress[3].archive, "D:\\MyCD\\autorun\\EXTRA.RAR");
    EXPECT_EQ(progress[3].done, 5u);
    EXPECT_EQ(progress[3].total, 10u);
}

TEST(ExportCheck, RunsInTheExportAfterItsRefusalsAndBeforeAnythingIsWritten)
{
    struct ExportCheckCase {
        const char* name;
        bool extractor;
        bool exportAnyway;
        ExportOutcome outcome;
        std::size_t asked; // times the findings were shown
    };
    // The project fails the check twice. Without extract.exe in the editor's folder the export
    // refuses before the check and never asks. With it, the findings are shown once, and the
    // answer decides between StoppedAtFindings with nothing written and Done.
    const ExportCheckCase cases[] = {
        {"declined", true, false, ExportOutcome::StoppedAtFindings, 1},
        {"exported anyway", true, true, ExportOutcome::Done, 1},
        {"no extract.exe to export with", false, true, ExportOutcome::ExtractorMissing, 0},
    };
    for (const ExportCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = Disks();
        // Leaving all five files out is what makes the export refuse with ExtractorMissing.
        if (c.extractor)
            for (const char* name : {"extract.exe", "unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"})
                files.files[std::string("C:\\Ed\\") + name] = std::string(1024, 'M');
        std::vector<std::vector<Finding>> shown;
        // The first question is always answered yes; the second logs the findings it is shown and
        // returns whether to export anyway.
        const ExportQuestions questions{[](const std::string&) { return true; },
                                        [&](const std::vector<Finding>& findings) {
                                            shown.push_back(findings);
                                            return c.exportAnyway;
                                        }};
        const ExportResult result =
            ExportCdLayout(WithTab(TabWith("7Z", "D:\\MyCD\\Lost.rar")), CdRoot, BaseDir, files, questions);
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_EQ(shown.size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(shown[0].size(), 2u); // the archive and its type
        }
        // Only a finished export may touch the disks.
        EXPECT_EQ(files.Unchanged(), c.outcome != ExportOutcome::Done);
    }
}
