// The Export window: its layout, the boxes it shows and what each answer does to the CD
// layout, the window and the project. The layout's own rules are the export core's tests;
// here the files show what the window made happen.
#include "ExportFixture.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "ArchiveMaker.h"
#include "DataFile.h"
#include "MakeZip.h"
#include "Pictures.h"

namespace e2e {
namespace {

// The exact text expected in autorun.inf, compared byte for byte: CRLF line ends, with open and
// icon naming files in the autorun folder.
const std::string AutorunInf = "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n";
// Files that each completed export copies unchanged from the program folder into autorun;
// ExportDoneTest compares each copy with App(name).
const char* const Companions[] = {"unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"};
// Fixture for the Export window; besides ExportTest's CD root and scratch folders, it holds an
// icon outside the CD root for Sample's Game tab.
class ExportWindowTest : public ExportTest {
protected:
    // Sample's Game tab points here; a completed export copies it into autorun as DISK.ICO.
    ExportWindowTest() { scratch.WriteFile("files\\Disk.ico", IconFile(0x30A050)); }

    // A tab inside the CD root with an icon from outside it, a network archive, and a
    // command inside the CD root.
    orbelin::ProjectData Sample() const
    {
        // The Game archive is never written into the CD root, so exporting Sample always goes
        // through the findings and needs Export anyway.
        return {{Tab("Game", "RAR", Cd("Data\\Game.rar"), "Games", Files("Disk.ico")),
                 Tab("Net", "ZIP", "\\\\Server\\Share\\Net.zip")},
                {Button("Setup", Cd("Setup.exe") + " /s")},
                "C:\\Games"};
    }
    // What extract.dat holds for it.
    static orbelin::ProjectData SampleOnTheCd(const std::string& defaultDir)
    {
        // Paths are relative to the autorun folder, so "..\" climbs to the CD root; names inside
        // the root come out in capitals, arguments too (/s becomes /S), and the icon by its bare
        // name as it is copied beside the extractor. defaultDir lets a test check a value changed
        // in the editor.
        return {{Tab("Game", "RAR", "..\\DATA\\GAME.RAR", "Games", "DISK.ICO"),
                 Tab("Net", "ZIP", "\\\\Server\\Share\\Net.zip")},
                {Button("Setup", "..\\SETUP.EXE /S")},
                defaultDir};
    }

    // The click is posted, so the call returns at once and the test can then answer whatever boxes
    // the export opens.
    void PressExport() { PostClick(exportWindow.exportButton); }
    void ExpectHidden()
    {
        // WaitUntil polls, since the window goes only after the last box of the export is
        // answered.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(exportWindow.form); })) << "the Export window stays";
    }
};

// --- The window ------------------------------------------------------------------------------

TEST_F(ExportWindowTest, ShowsItsControlsWithTheCdRootOnTheCurrentFolder)
{
    const EditorWindow main = StartAndShow();
    const ExportWindow shown = ShowExport(main);
    EXPECT_EQ(TextOf(shown.form), "Export extractor");
    RECT rect;
    GetWindowRect(shown.form, &rect);
    // Screen position of the window's top left corner, fixed whatever the main window's place.
    EXPECT_EQ((POINT{rect.left, rect.top}), (POINT{255, 92}));
    EXPECT_EQ(ClientSize(shown.form).cx, 349);
    EXPECT_EQ(ClientSize(shown.form).cy, 408);
    // Owned by the main window, so it stays above it.
    EXPECT_EQ(GetWindow(shown.form, GW_OWNER), main.form);
    ExpectFixedBorder(shown.form);
    // Each row gives the control's name, class, position, size, visibility and text.
    ExpectControls(shown.form,
                   {
                       {"Export", "Button", 264, 16, 75, 25, true, "&Export"},
                       {"Test", "Button", 264, 48, 75, 25, true, "&Test"},
                       {"Cancel", "Button", 264, 80, 75, 25, true, "&Cancel"},
                       {"GroupBox1", "Button", 8, 8, 249, 225, true, "CD root directory (Before the recording)"},
                       {"ImageGroup", "Button", 8, 240, 333, 74, true, "Disc image (none while its file is empty)"},
                       {"CheckGroup", "Button", 8, 320, 333, 80, true, "Check before export"},
                   });
    // The image and check controls are children of their group boxes, so their positions are
    // relative to the group.
    const HWND imageGroup = ChildNamed(shown.form, "ImageGroup");
    ExpectControls(imageGroup, {
                                   {"Label1", "Static", 8, 20, AnyWidth, 13, true, "File:"},
                                   {"ImageFile", "Edit", 48, 16, 253, 21, true, ""},
                                   {"BrowseImage", "Button", 304, 16, 17, 21, true, "\xB7\xB7\xB7"},
                                   {"Label2", "Static", 8, 47, AnyWidth, 13, true, "Label:"},
                                   // From the project's name, which an unsaved project has none of.
                                   {"VolumeLabel", "Edit", 48, 43, 121, 21, true, "CDROM"},
                                   {"ImageProgress", "msctls_progress32", 176, 45, 145, 17, true, TextUnset},
                               });
    ExpectControls(ChildNamed(shown.form, "CheckGroup"),
                   {
                       {"TestArchives", "Button", 8, 18, 317, 17, true,
                        "Test the &archives: unpack every file and check its CRC"},
                       {"CheckArchive", "Static", 8, 40, AnyWidth, AnyHeight, true, ""},
                       {"CheckProgress", "msctls_progress32", 8, 56, 317, 17, true, TextUnset},
                   });
    // A plain auto checkbox that starts unticked: without it the archives are only read, not
    // decoded.
    EXPECT_EQ(GetWindowLongA(ChildNamed(shown.form, "TestArchives"), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(SendMessageA(ChildNamed(shown.form, "TestArchives"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ExpectControls(shown.groupBox, {
                                       {"CDRoot", "ListBox", 8, 48, 225, 169, true, TextUnset},
                                       {"Drive", "ComboBox", 8, 24, 225, AnyHeight, true, TextUnset},
                                   });
    // Item height in pixels of the folder list.
    EXPECT_EQ(SendMessageA(shown.cdRoot, LB_GETITEMHEIGHT, 0, 0), 16);
    // None is BS_DEFPUSHBUTTON, so Enter in the window presses none of them.
    for (HWND button : {shown.exportButton, shown.test, shown.cancel})
        EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON)
            << TextOf(button) << " is a default button";
    // With no folder chosen yet, the CD root is the folder the editor was started in.
    EXPECT_TRUE(SamePath(TextOf(shown.cdRoot), scratch.Join("start"))) << TextOf(shown.cdRoot);
    // Only the letter and colon are compared, as the box shows more after them.
    EXPECT_TRUE(SamePath(ComboBoxSelection(shown.drive).substr(0, 2), "Z:")) << ComboBoxSelection(shown.drive);
}

TEST_F(ExportWindowTest, CancelHidesItAndTheChosenFolderStaysForTheNextShowing)
{
    OpenExport(Sample());
    // Click waits for the handling, so the window is already hidden when the next line looks.
    ASSERT_TRUE(Click(exportWindow.cancel));
    EXPECT_FALSE(IsWindowVisible(exportWindow.form));
    const ExportWindow again = ShowExport(window);
    // The same window handle: Cancel hides the window and the next showing reuses it, with its
    // choices.
    EXPECT_EQ(again.form, exportWindow.form);
    // Cd() was chosen by OpenExport and survives the hiding.
    EXPECT_TRUE(SamePath(TextOf(again.cdRoot), Cd())) << TextOf(again.cdRoot);
    EXPECT_TRUE(NamesUnder(Cd()).empty()) << "Cancel wrote something";
}

// Started in a drive's root, the Export window shows it as "Q:\": the CD root is Q:, with
// the layout at the top of the drive. (Wine lists no drive linked after it started, so the
// Drive box cannot pick it.)
TEST_F(ExportWindowTest, ADriveRootAsCdRootTakesTheLayoutAtItsTop)
{
    // The drive must be one the test may write at the top of; it lies outside the scratch folder.
    const char* drive = std::getenv("ORBELIN_TEST_DRIVE");
    if (!drive)
        GTEST_SKIP() << "needs ORBELIN_TEST_DRIVE, a drive letter of its own";
    // With the backslash, "Q:" becomes "Q:\", the text the window shows for a drive root.
    const std::string root = std::string(drive) + "\\";
    // A run before may have left its layout at the top of the drive; it is removed so the checks
    // see this export's files.
    RemoveTree(root + "autorun");
    DeleteFileA((root + "autorun.inf").c_str());
    // The archive's drive is written in lower case: it is still found inside the CD root and comes
    // out as ..\GAMES\GAME.RAR.
    const std::string lowerCaseDrive(1, static_cast<char>(std::tolower(drive[0])));
    const std::string project =
        PlaceProject("project.obq", {{Tab("Game", "RAR", lowerCaseDrive + ":\\Games\\Game.rar")},
                                     {Button("Setup", root + "Setup.exe /s")},
                                     ""});
    // Started in the drive root, so that root is the CD root the window offers.
    editor = std::make_unique<Process>("\"" + App("editor.exe") + "\" \"" + project + "\"", root);
    exportWindow = ShowExport(WaitMainWindow());
    // Exactly "Q:\", not "Q:" and not "Q:\\".
    ASSERT_EQ(TextOf(exportWindow.cdRoot), root);
    PressExport();
    ExportAnyway();
    Answer(ExportDone, IDOK);
    EXPECT_EQ(ReadWholeFile(root + "autorun.inf"), AutorunInf);
    // With autorun at the drive's top, "..\" from it is the drive root, so paths are the same as
    // under any other CD root.
    EXPECT_EQ(ReadWholeFile(root + "autorun\\extract.dat"),
              orbelin::DataFileText(
                  {{Tab("Game", "RAR", "..\\GAMES\\GAME.RAR")}, {Button("Setup", "..\\SETUP.EXE /S")}, ""}));
    EXPECT_TRUE(FileExists(root + "autorun\\autorun.exe"));
}

// --- A completed export ---------------------------------------------------------------------

class ExportDoneTest : public ExportWindowTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the project was changed after opening; the export uses the window's
// values in either case.
TEST_P(ExportDoneTest, WritesTheLayoutHidesAndLeavesTheProjectAndItsSavedState)
{
    const bool unsaved = GetParam();
    OpenExport(Sample());
    // Changing the default folder makes the project unsaved without touching its file.
    if (unsaved)
        SetTextOf(window.defaultDir, "C:\\Changed");
    PressExport();
    ExportAnyway(); // its archives are not there
    Answer(ExportDone, IDOK);
    ExpectHidden();

    // Only the autorun layout is written: nothing is put in the CD root for the archives.
    EXPECT_EQ(NamesUnder(Cd()),
              (std::vector<std::string>{"autorun.inf", "autorun\\DISK.ICO", "autorun\\autorun.exe",
                                        "autorun\\autorun.ico", "autorun\\extract.dat", "autorun\\pkunzip.exe",
                                        "autorun\\unace.exe", "autorun\\unrar32.exe"}));
    EXPECT_EQ(ReadWholeFile(Cd("autorun.inf")), AutorunInf);
    EXPECT_EQ(ReadWholeFile(Cd("autorun\\extract.dat")),
              orbelin::DataFileText(SampleOnTheCd(unsaved ? "C:\\Changed" : "C:\\Games")));
    // The companions are copied as they are.
    for (const char* name : Companions)
        EXPECT_TRUE(SameFileBytes(Cd("autorun\\") + name, App(name)));
    EXPECT_TRUE(SameFileBytes(Cd("autorun\\DISK.ICO"), Files("Disk.ico")));
    // autorun.exe is the extractor stamped for this extract.dat.
    ExpectExtractorStampedFor(Cd("autorun\\autorun.exe"), Cd("autorun\\extract.dat"));
    // The stamping goes to the copy: the program folder's extract.exe stays as built.
    EXPECT_TRUE(SameFileBytes(App("extract.exe"), BinFolder() + "\\extract.exe"));

    // The export leaves the tabs of the open project as they were.
    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game", "Net"}));
    AskToClose(window);
    // Unsaved only by the changed default folder; No keeps the file as it was.
    if (unsaved)
        Answer(SavePrompt, IDNO);
    ExpectEnded();
    // The export saves nothing: the file still holds Sample, with C:\Games, in both cases.
    ExpectProjectFile(projectFile, Sample());
}

// Names the two instances Saved and Unsaved.
INSTANTIATE_TEST_SUITE_P(Editor, ExportDoneTest, ::testing::Bool(),
                         [](const auto& instance) { return std::string(instance.param ? "Unsaved" : "Saved"); });

// --- The check before export ------------------------------------------------------------------

// Findings are listed before anything is written; Cancel writes nothing and leaves the Export
// window open, Export anyway writes the layout.
class FindingsTest : public ExportWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FindingsTest, AreListedBeforeAnythingIsWritten)
{
    const bool exportAnyway = GetParam();
    // One tab with two findings (no archive, a 7Z type) and one button whose program is missing:
    // three rows in all.
    const orbelin::ProjectData project{
        {Tab("Game", "7Z", Cd("Data\\Lost.rar"))}, {Button("Setup", Cd("Setup.exe") + " /s")}, ""};
    OpenExport(project);
    // The messages spell the CD root as the window does, so it is read back from there.
    const std::string cdRoot = TextOf(exportWindow.cdRoot);
    PressExport();
    const FindingsWindow findings = WaitFindings();
    EXPECT_EQ(TextOf(findings.form), "Check before export");
    EXPECT_EQ(ClientSize(findings.form).cx, 460);
    EXPECT_EQ(ClientSize(findings.form).cy, 249);
    EXPECT_EQ(GetWindow(findings.form, GW_OWNER), window.form);
    ExpectControls(findings.form, {
                                      {"Intro", "Static", 8, 8, AnyWidth, 13, true,
                                       "The CD made from this project will not work as it should:"},
                                      {"Findings", "SysListView32", 8, 28, 444, 180, true, TextUnset},
                                      {"ExportAnyway", "Button", 290, 216, 81, 25, true, "Export &anyway"},
                                      {"Cancel", "Button", 377, 216, 75, 25, true, "&Cancel"},
                                  });
    // Each row is the path as the project holds it, then the finding; the paths in the findings
    // are spelt as the layout will name them, in capitals under the CD root.
    EXPECT_EQ(ListViewRows(findings.list),
              (std::vector<std::vector<std::string>>{
                  {Cd("Data\\Lost.rar"), "Tab \"Game\": archive not found at " + cdRoot + "\\DATA\\LOST.RAR"},
                  {Cd("Data\\Lost.rar"), "Tab \"Game\": the compression type \"7Z\" starts no unpacking program (the "
                                         "extractor takes RAR, ACE or ZIP, by the first three letters)"},
                  {Cd("Setup.exe") + " /s",
                   "Extra button \"Setup\": file to launch not found at " + cdRoot + "\\SETUP.EXE"},
              }));
    // The findings window is modal: the main and Export windows take no input until it is
    // answered.
    EXPECT_FALSE(IsWindowEnabled(window.form)) << "the main window takes input while the findings are shown";
    EXPECT_FALSE(IsWindowEnabled(exportWindow.form));
    // Nothing is written before an answer, whatever it is.
    EXPECT_TRUE(NamesUnder(Cd()).empty()) << "written before the answer";

    PostClick(exportAnyway ? findings.exportAnyway : findings.cancel);
    if (exportAnyway) {
        // Everything lies inside the CD root, so no link warning comes between Export anyway and
        // the done box.
        Answer(ExportDone, IDOK);
        ExpectHidden();
        EXPECT_EQ(ReadWholeFile(Cd("autorun\\extract.dat")),
                  orbelin::DataFileText(
                      {{Tab("Game", "7Z", "..\\DATA\\LOST.RAR")}, {Button("Setup", "..\\SETUP.EXE /S")}, ""}));
        EXPECT_EQ(ReadWholeFile(Cd("autorun.inf")), AutorunInf);
        ExpectExtractorStampedFor(Cd("autorun\\autorun.exe"), Cd("autorun\\extract.dat"));
    } else {
        // Cancel closes the findings without another box and leaves the Export window up.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(findings.form); }));
        ExpectNoBox();
        EXPECT_TRUE(IsWindowVisible(exportWindow.form));
        EXPECT_TRUE(NamesUnder(Cd()).empty()) << "Cancel wrote something";
    }
    // Both windows take input again, whichever answer was given.
    EXPECT_TRUE(IsWindowEnabled(window.form));
    EXPECT_TRUE(IsWindowEnabled(exportWindow.form));
    CloseWithoutQuestion(window);
}

// Names the two instances ExportAnyway and Cancel.
INSTANTIATE_TEST_SUITE_P(Editor, FindingsTest, ::testing::Bool(),
                         [](const auto& instance) { return std::string(instance.param ? "ExportAnyway" : "Cancel"); });

// "Test the archives" decodes every file of every archive, as Install will: a file whose data
// no longer match their CRC is listed, with the archive's reading shown as it goes.
TEST_F(ExportWindowTest, TestingTheArchivesListsADamagedFileWhichReadingAloneDoesNot)
{
    scratch.CreateFolder("cd\\Data");
    std::string zip = orbelin::test::MakeZip({{.name = "a.txt", .data = "hello, world"}});
    // Changes one byte of the file's data: the archive's list still reads, but the data no longer
    // match the CRC.
    zip[zip.find("hello, world")] = 'j';
    scratch.WriteFile("cd\\Data\\Damaged.zip", zip);
    OpenExport({{Tab("Game", "ZIP", Cd("Data\\Damaged.zip"))}, {}, ""});
    const HWND testArchives = ChildNamed(exportWindow.form, "TestArchives");
    const HWND checkArchive = ChildNamed(exportWindow.form, "CheckArchive");
    const HWND checkProgress = ChildNamed(exportWindow.form, "CheckProgress");

    PostClick(testArchives);
    // The tick is posted, so the test waits until the box shows it.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(testArchives, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    PressExport();
    const FindingsWindow findings = WaitFindings();
    EXPECT_EQ(ListViewRows(findings.list),
              (std::vector<std::vector<std::string>>{
                  {Cd("Data\\Damaged.zip"), "Tab \"Game\": The archive is damaged: a.txt in DAMAGED.ZIP could not be "
                                            "read (ZIP bad CRC: 0x1390eca5 should be 0xffab723a)"}}));
    // The status line keeps the last archive it tested.
    EXPECT_EQ(TextOf(checkArchive), "Testing DAMAGED.ZIP (1 of 1)");
    // The bar stands at 1000 once the check has gone through every archive.
    EXPECT_EQ(SendMessageA(checkProgress, PBM_GETPOS, 0, 0), 1000);
    PostClick(findings.cancel);
    // Export is enabled again only when the export has stopped.
    EXPECT_TRUE(WaitUntil([&] {
        return !IsWindowVisible(findings.form) && IsWindowEnabled(exportWindow.exportButton);
    }));
    // Only the damaged archive put there before; the layout was not written.
    EXPECT_TRUE(NamesUnder(Cd()) == std::vector<std::string>{"Data\\Damaged.zip"}) << "Cancel wrote something";

    // Without the tick only the archive's list and where its file's data begin are read.
    PostClick(testArchives);
    // Posting again takes the tick off, so the next check only reads.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(testArchives, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    PressExport();
    // Reading alone finds nothing wrong, so no findings window comes and the export completes at
    // once.
    Answer(ExportDone, IDOK);
    ExpectHidden();
    // Without the tick the status line says Reading, not Testing.
    EXPECT_EQ(TextOf(checkArchive), "Reading DAMAGED.ZIP (1 of 1)");
    CloseWithoutQuestion(window);
}

// While the check reads the archives, the windows take no input but the Export window's
// Cancel, which stops it: nothing is written, and the window stays for another try.
TEST_F(ExportWindowTest, CancelStopsTheCheckWhileItReadsTheArchives)
{
    scratch.CreateFolder("cd\\Data");
    // The file is long to decode, so the check is still running when the test looks at the
    // windows.
    MakeZip(scratch, "cd\\Data\\Big.zip", "deflated", {{"big.bin", "zeros:2000000000"}});
    OpenExport({{Tab("Big", "ZIP", Cd("Data\\Big.zip"))}, {}, ""});
    const HWND checkArchive = ChildNamed(exportWindow.form, "CheckArchive");
    PostClick(ChildNamed(exportWindow.form, "TestArchives"));
    PressExport();
    // The status line shows the test has begun on the archive.
    ASSERT_TRUE(WaitUntil([&] { return TextOf(checkArchive) == "Testing BIG.ZIP (1 of 1)"; }));
    // During the check only Cancel takes input: the main window, Export and the CD root group are
    // disabled.
    EXPECT_FALSE(IsWindowEnabled(window.form)) << "the main window takes input while the check runs";
    EXPECT_FALSE(IsWindowEnabled(exportWindow.exportButton));
    EXPECT_FALSE(IsWindowEnabled(exportWindow.groupBox));
    EXPECT_TRUE(IsWindowEnabled(exportWindow.cancel));
    PostClick(exportWindow.cancel);
    // Export is enabled again once the check has stopped.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(exportWindow.exportButton); }));
    EXPECT_TRUE(IsWindowEnabled(window.form));
    EXPECT_TRUE(IsWindowVisible(exportWindow.form));
    ExpectNoBox();
    // The stopped export wrote nothing beside the archive put there before.
    EXPECT_TRUE(NamesUnder(Cd()) == std::vector<std::string>{"Data\\Big.zip"}) << "the stopped export wrote something";
    CloseWithoutQuestion(window);
}

// --- The disc image ---------------------------------------------------------------------------

// The image written from the Export window is the one orbelin.exe export --iso writes of the
// same project into the same CD root, byte for byte, at one SOURCE_DATE_EPOCH.
TEST_F(ExportWindowTest, WritesTheDiscImageTheToolWritesOfTheSameProject)
{
    // A fixed SOURCE_DATE_EPOCH, set before the editor and orbelin.exe start, so the times written
    // into both images agree.
    SetEnvironmentVariableA("SOURCE_DATE_EPOCH", "1700000000");
    scratch.CreateFolder("cd\\Data");
    // A real RAR, so the image holds archive data and not only the layout.
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_windows.rar", "cd\\Data\\Game.rar");
    OpenExport({{Tab("Game", "RAR", Cd("Data\\Game.rar"), "", Files("Disk.ico"))}, {}, ""});
    const HWND imageFile = ChildNamed(exportWindow.form, "ImageFile");
    const HWND progress = ChildNamed(exportWindow.form, "ImageProgress");
    // A saved project gives its name as the label, where an unsaved one gives CDROM.
    EXPECT_EQ(TextOf(ChildNamed(exportWindow.form, "VolumeLabel")), "PROJECT");
    PostClick(ChildNamed(exportWindow.form, "BrowseImage"));
    // Choose answers the Save dialog that the browse button opened.
    Choose(scratch.Join("editor.iso"));
    EXPECT_EQ(TextOf(imageFile), scratch.Join("editor.iso"));
    PressExport();
    Answer(ExportDone, IDOK);
    ExpectHidden();
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 1000);

    const std::string output = scratch.Join("orbelin.out");
    // The same project file, CD root and program folder as the editor used, so both write from the
    // same inputs.
    Process orbelinExe("\"" + BinFolder() + "\\orbelin.exe\" export \"" + projectFile + "\" \"" + Cd() +
                           "\" --from \"" + App() + "\" --iso \"" + scratch.Join("tool.iso") + "\"",
                       scratch.Join("start"), output);
    EXPECT_EQ(orbelinExe.WaitExit(), std::optional<DWORD>(0)) << ReadWholeFile(output);
    // Cleared so tests after this one run without it.
    SetEnvironmentVariableA("SOURCE_DATE_EPOCH", nullptr);
    ASSERT_TRUE(FileExists(scratch.Join("editor.iso")));
    EXPECT_TRUE(SameFileBytes(scratch.Join("editor.iso"), scratch.Join("tool.iso")));
    CloseWithoutQuestion(window);
}

// An image the CD root would hold itself is refused before anything is written.
TEST_F(ExportWindowTest, AnImageInsideTheCdRootIsRefusedBeforeAnythingIsWritten)
{
    OpenExport({{Tab("Game", "RAR", Cd("Data\\Game.rar"))}, {}, ""});
    // The image would lie inside the CD root that it holds.
    SetTextOf(ChildNamed(exportWindow.form, "ImageFile"), Cd("cd.iso"));
    PressExport();
    // The refusal box belongs to the editor's process.
    const HWND box = WaitMessageBox(Id());
    ASSERT_TRUE(box);
    const std::string refusal = "The disc image cannot be written: the image " + Cd("cd.iso") +
                                " lies in the CD root " + TextOf(exportWindow.cdRoot) +
                                ", which it would hold itself: write it elsewhere.";
    // The editor breaks long paths onto lines of their own; with those breaks taken out the text
    // must match word for word.
    EXPECT_EQ(WithoutAddedBreaks(ReadMessageBox(box).text, refusal), refusal);
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    // The window stays for another try.
    EXPECT_TRUE(IsWindowVisible(exportWindow.form));
    EXPECT_TRUE(NamesUnder(Cd()).empty());
    CloseWithoutQuestion(window);
}

// --- Links outside the CD root ----------------------------------------------------------------

struct WarningCase {
    // Names the instance of the test.
    const char* name;
    std::vector<int> answers; // to the warnings, in writing order
    // True when the export ends with its done box, false when it ends with the failure box.
    bool completed;
};

class LinkWarningTest : public ExportWindowTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(LinkWarningTest, YesKeepsThePathNoAndCancelStopAndCleanUp)
{
    // The project has two links outside the CD root, Far's archive on C: and Setup's program on
    // E:, so two warnings come, tab first.
    const WarningCase& c = GetParam();
    // The icon is copied before the first warning: the clean-up must take it too.
    OpenExport({{Tab("Game", "RAR", Cd("Data\\Game.rar"), "", Files("Disk.ico")),
                 Tab("Far", "ACE", "C:\\Archives\\Far.ace")},
                {Button("Setup", "E:\\Setup.exe /s")},
                ""});
    PressExport();
    // The archives are not in the CD root, so the findings are passed first.
    ExportAnyway();
    for (int answer : c.answers)
        Answer(LinkWarning, answer);

    if (c.completed) {
        Answer(ExportDone, IDOK);
        ExpectHidden();
        // Paths inside the CD root are rewritten; the two outside ones are kept as they were
        // typed.
        EXPECT_EQ(ReadWholeFile(Cd("autorun\\extract.dat")),
                  orbelin::DataFileText({{Tab("Game", "RAR", "..\\DATA\\GAME.RAR", "", "DISK.ICO"),
                                          Tab("Far", "ACE", "C:\\Archives\\Far.ace")},
                                         {Button("Setup", "E:\\Setup.exe /s")},
                                         ""}));
    } else {
        // The window goes at once, before the export ends with its message.
        const HWND box = WaitMessageBox(Id());
        ASSERT_TRUE(box) << "no message after the declined warning";
        EXPECT_FALSE(IsWindowVisible(exportWindow.form)) << "the Export window stays while the error shows";
        // After No or Cancel the export fails with a box of its own.
        Answer(ExportFailed, IDOK);
        EXPECT_FALSE(IsWindowVisible(exportWindow.form));
        // The clean-up takes all that this export wrote, the copied icon and the autorun folder
        // included.
        EXPECT_TRUE(NamesUnder(Cd()).empty());
        EXPECT_FALSE(FolderExists(Cd("autorun"))) << "the clean-up left the autorun folder";
    }
    // No further box is left over after either ending.
    ExpectNoBox();
    CloseWithoutQuestion(window);
}

// YesThenNo shows that a No to the second warning still undoes what the Yes to the first let
// through.
const WarningCase WarningCases[] = {
    {"YesToBoth", {IDYES, IDYES}, true},
    {"NoToTheFirst", {IDNO}, false},
    {"CancelToTheFirst", {IDCANCEL}, false},
    {"YesThenNo", {IDYES, IDNO}, false},
};

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Editor, LinkWarningTest, ::testing::ValuesIn(WarningCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- The editor inside the CD root ------------------------------------------------------------

// Kept in the CD's autorun folder, the editor exports into its own folder: its unpacking
// programs and CD icon are the layout's already, and stay whatever the answer.
class ExportIntoItsOwnFolder : public ExportWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExportIntoItsOwnFolder, KeepsTheEditorsFiles)
{
    // IDYES lets the export complete; IDNO declines the only warning, so it fails and cleans up.
    const bool completed = GetParam() == IDYES;
    // The editor and its companions are put into cd\autorun, as if it ran from the CD being made.
    scratch.CreateFolder("cd\\autorun");
    for (const char* name : {"editor.exe", "extract.exe", "unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"})
        scratch.CopyIn(App(name), std::string("cd\\autorun\\") + name);
    const std::string project =
        PlaceProject("project.obq", {{Tab("Game", "RAR", Cd("Game.rar")), Tab("Far", "ACE", "C:\\Far.ace")}, {}, ""});
    // Started in the CD folder, so that folder is the CD root the window offers.
    editor = std::make_unique<Process>("\"" + Cd("autorun\\editor.exe") + "\" \"" + project + "\"", Cd());
    exportWindow = ShowExport(WaitMainWindow());
    ASSERT_TRUE(SamePath(TextOf(exportWindow.cdRoot), Cd())) << TextOf(exportWindow.cdRoot);
    PressExport();
    ExportAnyway();
    Answer(LinkWarning, GetParam());
    Answer(completed ? ExportDone : ExportFailed, IDOK);

    // After both answers the editor's own files remain, as they were: neither the copying nor the
    // clean-up removes them.
    for (const char* name : {"editor.exe", "extract.exe", "unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"})
        EXPECT_TRUE(SameFileBytes(Cd("autorun\\") + name, App(name)));
    // autorun.exe and autorun.inf exist only when the export completed.
    EXPECT_EQ(FileExists(Cd("autorun\\autorun.exe")), completed);
    EXPECT_EQ(FileExists(Cd("autorun.inf")), completed);
}

// Names the instances Completed and Declined.
INSTANTIATE_TEST_SUITE_P(Editor, ExportIntoItsOwnFolder, ::testing::Values(IDYES, IDNO), [](const auto& instance) {
    return std::string(instance.param == IDYES ? "Completed" : "Declined");
});

// Started from its folder on a drive letter while the CD root is chosen through drive Z:,
// the editor meets its own folder under another name: the same folder all the same.
TEST_F(ExportWindowTest, IntoItsOwnFolderThroughAnotherDriveKeepsTheEditorsFiles)
{
    const char* drive = std::getenv("ORBELIN_TEST_DRIVE");
    // The host folder is the Linux path of the drive, so the same folder can be reached as Z:
    // followed by it.
    const char* host = std::getenv("ORBELIN_TEST_DRIVE_HOST");
    if (!drive || !host)
        GTEST_SKIP() << "needs ORBELIN_TEST_DRIVE and ORBELIN_TEST_DRIVE_HOST, a drive letter and its Linux folder";
    const std::string cd = std::string(drive) + "\\cd";
    // The same cd folder, spelt through drive Z: with the host's path.
    std::string cdOnZ = std::string("Z:") + host + "\\cd";
    // The host path comes with slashes; the Windows spelling needs backslashes.
    std::replace(cdOnZ.begin(), cdOnZ.end(), '/', '\\');
    // Clears a folder left by an earlier run, as it lies outside the scratch folder.
    RemoveTree(cd);
    ASSERT_TRUE(CreateDirectoryA(cd.c_str(), nullptr) && CreateDirectoryA((cd + "\\autorun").c_str(), nullptr));
    const char* const own[] = {"editor.exe", "extract.exe", "unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"};
    for (const char* name : own)
        ASSERT_TRUE(CopyFileA(App(name).c_str(), (cd + "\\autorun\\" + name).c_str(), TRUE)) << name;
    const std::string project = PlaceProject("project.obq", {{Tab("Game", "RAR", "game.rar")}, {}, ""});
    // The editor runs from the drive-letter spelling while it starts in the Z: spelling, so the CD
    // root it offers names its own folder the other way.
    editor = std::make_unique<Process>("\"" + cd + "\\autorun\\editor.exe\" \"" + project + "\"", cdOnZ);
    const EditorWindow main = WaitMainWindow();
    exportWindow = ShowExport(main);
    ASSERT_TRUE(SamePath(TextOf(exportWindow.cdRoot), cdOnZ)) << TextOf(exportWindow.cdRoot);
    PressExport();
    ExportAnyway();
    Answer(ExportDone, IDOK);

    // The editor's files are still the program folder's, though the export saw its folder under
    // the other name.
    for (const char* name : own)
        EXPECT_TRUE(SameFileBytes(cd + "\\autorun\\" + name, App(name)));
    ExpectExtractorStampedFor(cd + "\\autorun\\autorun.exe", cd + "\\autorun\\extract.dat");
    EXPECT_EQ(ReadWholeFile(cd + "\\autorun.inf"), AutorunInf);
    CloseWithoutQuestion(main);
    // The editor goes first, as its program lies in the folder removed next.
    editor.reset();
    RemoveTree(cd);
}

// --- A CD root too long for the file calls ----------------------------------------------------

// The layout's longest paths (CD root, "\\autorun\\" and an 11-character name) would pass the
// 259 characters that the file calls take: refused with the limit named, before anything is
// written, and the window stays open.
TEST_F(ExportWindowTest, ACdRootTooLongForTheFileCallsIsRefusedBeforeAnythingIsWritten)
{
    std::string root = Cd();
    CreateDirectoryA(root.c_str(), nullptr);
    // Grows the root to exactly 240 characters, in parts of at most 50: from 200 characters, the
    // next part is min(50, 39) = 39 x's, and 200 + 1 + 39 = 240.
    while (root.size() < 240) {
        root += "\\" + std::string(std::min<std::size_t>(50, 240 - root.size() - 1), 'x');
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)) << root;
    }
    // The archive inside the root keeps the findings to the missing archive only.
    const std::string project = PlaceProject("project.obq", {{Tab("Game", "RAR", root + "\\Game.rar")}, {}, ""});
    // Started in the long folder, so it is the CD root the window offers.
    editor = std::make_unique<Process>("\"" + App("editor.exe") + "\" \"" + project + "\"", root);
    const EditorWindow main = WaitMainWindow();
    exportWindow = ShowExport(main);
    ASSERT_EQ(TextOf(exportWindow.cdRoot), root);
    PressExport();
    // The path is broken onto lines of its own, and nothing else of the text changes. Unbroken,
    // it stretched the box across the whole screen (1,712 pixels wide on a screen of 1,280).
    const HWND box = WaitMessageBox(Id());
    ASSERT_TRUE(box);
    const MessageBoxInfo shown = ReadMessageBox(box);
    // 240 characters of root and 20 of "\autorun\extract.dat" make the 260.
    const std::string refusal = "Nothing was exported: " + root +
                                "\\autorun\\extract.dat of the CD layout has 260 characters, more than the 259 that a "
                                "path of the layout may have here. Choose a shorter CD root.";
    // The shown text differs from the plain one: the editor broke the path onto lines.
    EXPECT_NE(shown.text, refusal);
    EXPECT_EQ(WithoutAddedBreaks(shown.text, refusal), refusal);
    // The box carries the editor's own caption.
    EXPECT_EQ(shown.caption, "Extract Editor");
    RECT rect;
    GetWindowRect(box, &rect);
    EXPECT_GE(rect.left, 0);
    // The broken text keeps the box within three quarters of the screen's width.
    EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN) * 3 / 4) << "the box spans the screen";
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    ExpectNoBox();
    EXPECT_TRUE(IsWindowVisible(exportWindow.form));
    EXPECT_TRUE(NamesUnder(Cd()).empty());
    CloseWithoutQuestion(main);
}

// --- Files that are not there -----------------------------------------------------------------

TEST_F(ExportWindowTest, WithoutExtractExeReportsItWritesNothingAndStaysOpen)
{
    // The extractor is missing from the program folder, so there is nothing to stamp for
    // autorun.exe.
    DeleteFileA(App("extract.exe").c_str());
    OpenExport(Sample());
    PressExport();
    // Reported before anything is written.
    Answer(ExtractExeNotFound, IDOK);
    ExpectNoBox();
    EXPECT_TRUE(IsWindowVisible(exportWindow.form));
    EXPECT_TRUE(NamesUnder(Cd()).empty());
}

TEST_F(ExportWindowTest, FilesThatCouldNotBeCopiedAreNamedInsteadOfSuccess)
{
    // Two companions and one tab's icon are missing: the export goes on and names what it could
    // not copy.
    DeleteFileA(App("pkunzip.exe").c_str());
    DeleteFileA(App("autorun.ico").c_str());
    OpenExport({{Tab("Lost", "RAR", Cd("Lost.rar"), "", Files("Absent.ico")),
                 Tab("Game", "RAR", Cd("Game.rar"), "", Files("Disk.ico"))},
                {},
                ""});
    const std::string autorun = TextOf(exportWindow.cdRoot) + "\\autorun\\";
    PressExport();
    ExportAnyway();
    // All three are listed under the autorun folder, by the names the layout would give them.
    Answer({"Error",
            "The export is incomplete. These files could not be copied into the CD layout:\n" + autorun +
                "ABSENT.ICO\n" + autorun + "pkunzip.exe\n" + autorun + "autorun.ico",
            BoxIcon::Warning,
            {IDOK}},
           IDOK);
    ExpectHidden();
    // The rest of the layout stands as written.
    EXPECT_EQ(NamesUnder(Cd()),
              (std::vector<std::string>{"autorun.inf", "autorun\\DISK.ICO", "autorun\\autorun.exe",
                                        "autorun\\extract.dat", "autorun\\unace.exe", "autorun\\unrar32.exe"}));
    // extract.dat still names ABSENT.ICO, the name the missing icon would have had in the layout.
    EXPECT_EQ(ReadWholeFile(Cd("autorun\\extract.dat")),
              orbelin::DataFileText({{Tab("Lost", "RAR", "..\\LOST.RAR", "", "ABSENT.ICO"),
                                      Tab("Game", "RAR", "..\\GAME.RAR", "", "DISK.ICO")},
                                     {},
                                     ""}));
}

// The Edit tab finds a relative icon from the folder the editor started in, whatever an
// export did meanwhile.
TEST_F(ExportWindowTest, ARelativeIconStillShowsInTheEditTabAfterAnExport)
{
    // The icon lies in the folder the editor starts in, and the project names it relatively.
    scratch.WriteFile("start\\game.ico", IconFile(0xC03030));
    OpenExport({{Tab("Game", "RAR", Cd("Game.rar"), "", "game.ico")}, {}, ""});
    const std::string autorun = TextOf(exportWindow.cdRoot) + "\\autorun\\";
    PressExport();
    ExportAnyway();
    // The export does not find the relative icon, so GAME.ICO is named as not copied.
    Answer({"Error",
            "The export is incomplete. These files could not be copied into the CD layout:\n" + autorun + "GAME.ICO",
            BoxIcon::Warning,
            {IDOK}},
           IDOK);
    ExpectHidden();
    // The Edit tab is opened on the Game tab after the export.
    ASSERT_TRUE(SelectListItem(window.tabList, 0));
    ASSERT_TRUE(Click(window.tabEdit));
    const HWND edit = WaitTopWindow(Id(), "TTabEditForm");
    ASSERT_TRUE(edit) << "no Edit tab window";
    // The panel shows the icon, not a text saying it is missing.
    EXPECT_EQ(TextOf(ChildNamed(edit, "IconPanel")), "");
    EXPECT_TRUE(IsWindowVisible(ChildNamed(edit, "Icon")));
}

} // namespace
} // namespace e2e
