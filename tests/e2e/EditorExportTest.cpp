// The Export window: its layout, the boxes it shows and what each answer does to the CD
// layout, the window and the project. The layout's own rules are the export core's tests;
// here the files show what the window made happen.
#include "ExportFixture.h"

#include "DataFile.h"
#include "Pictures.h"
#include "Stamp.h"

namespace e2e {
namespace {

const std::string AutorunInf = "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n";
const char* const Companions[] = {"unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"};
constexpr std::size_t StampOffset = 656;

std::uint32_t StampIn(const std::string& program)
{
    std::uint32_t value = 0;
    for (std::size_t n = 4; n-- > 0;)
        value = value << 8 | static_cast<unsigned char>(program.at(StampOffset + n));
    return value;
}

class ExportWindowTest : public ExportTest {
protected:
    ExportWindowTest() { scratch.WriteFile("files\\Disk.ico", IconFile(0x30A050)); }

    // A tab inside the CD root with an icon from outside it, a network archive, and a
    // command inside the CD root.
    orbelin::ProjectData Sample() const
    {
        return {{Tab("Game", "RAR", Cd("Data\\Game.rar"), "Games", Files("Disk.ico")),
                 Tab("Net", "ZIP", "\\\\Server\\Share\\Net.zip")},
                {Button("Setup", Cd("Setup.exe") + " /s")},
                "C:\\Games"};
    }
    // What extract.dat holds for it.
    static orbelin::ProjectData SampleOnTheCd(const std::string& defaultDir)
    {
        return {{Tab("Game", "RAR", "..\\DATA\\GAME.RAR", "Games", "DISK.ICO"),
                 Tab("Net", "ZIP", "\\\\Server\\Share\\Net.zip")},
                {Button("Setup", "..\\SETUP.EXE /S")},
                defaultDir};
    }

    void PressExport() { PostClick(exportWindow.exportButton); }
    void ExpectHidden()
    {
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
    EXPECT_EQ((POINT{rect.left, rect.top}), (POINT{255, 92}));
    EXPECT_EQ(ClientSize(shown.form).cx, 349);
    EXPECT_EQ(ClientSize(shown.form).cy, 243);
    ExpectFixedBorder(shown.form);
    ExpectControls(shown.form, {
                                   {"Export", "Button", 264, 16, 75, 25, true, "&Export"},
                                   {"Test", "Button", 264, 48, 75, 25, true, "&Test"},
                                   {"Cancel", "Button", 264, 80, 75, 25, true, "&Cancel"},
                                   {"GroupBox1", "Button", 8, 8, 249, 225, true,
                                    "CD root directory (Before the recording)"},
                               });
    ExpectControls(shown.groupBox, {
                                       {"CDRoot", "ListBox", 8, 48, 225, 169, true, TextUnset},
                                       {"Drive", "ComboBox", 8, 24, 225, AnyHeight, true, TextUnset},
                                   });
    EXPECT_EQ(SendMessageA(shown.cdRoot, LB_GETITEMHEIGHT, 0, 0), 16);
    for (HWND button : {shown.exportButton, shown.test, shown.cancel})
        EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << TextOf(button) << " is a default button";
    EXPECT_TRUE(SamePath(TextOf(shown.cdRoot), scratch.Join("start"))) << TextOf(shown.cdRoot);
    EXPECT_TRUE(SamePath(ComboBoxSelection(shown.drive).substr(0, 2), "Z:")) << ComboBoxSelection(shown.drive);
}

TEST_F(ExportWindowTest, CancelHidesItAndTheChosenFolderStaysForTheNextShowing)
{
    OpenExport(Sample());
    ASSERT_TRUE(Click(exportWindow.cancel));
    EXPECT_FALSE(IsWindowVisible(exportWindow.form));
    const ExportWindow again = ShowExport(window);
    EXPECT_EQ(again.form, exportWindow.form);
    EXPECT_TRUE(SamePath(TextOf(again.cdRoot), Cd())) << TextOf(again.cdRoot);
    EXPECT_TRUE(NamesUnder(Cd()).empty()) << "Cancel wrote something";
}

// --- A completed export ---------------------------------------------------------------------

class ExportDoneTest : public ExportWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExportDoneTest, WritesTheLayoutHidesAndLeavesTheProjectAndItsSavedState)
{
    const bool unsaved = GetParam();
    OpenExport(Sample());
    if (unsaved)
        SetTextOf(window.defaultDir, "C:\\Changed");
    PressExport();
    Answer(ExportDone, IDOK);
    ExpectHidden();

    EXPECT_EQ(NamesUnder(Cd()),
              (std::vector<std::string>{"autorun.inf", "autorun\\DISK.ICO", "autorun\\autorun.exe", "autorun\\autorun.ico",
                                        "autorun\\extract.dat", "autorun\\pkunzip.exe", "autorun\\unace.exe",
                                        "autorun\\unrar32.exe"}));
    EXPECT_EQ(ReadWholeFile(Cd("autorun.inf")), AutorunInf);
    EXPECT_EQ(ReadWholeFile(Cd("autorun\\extract.dat")),
              orbelin::DataFileText(SampleOnTheCd(unsaved ? "C:\\Changed" : "C:\\Games")));
    for (const char* name : Companions)
        EXPECT_EQ(ReadWholeFile(Cd("autorun\\") + name), ReadWholeFile(App(name))) << name;
    EXPECT_EQ(ReadWholeFile(Cd("autorun\\DISK.ICO")), ReadWholeFile(Files("Disk.ico")));
    const std::string extractor = ReadWholeFile(App("extract.exe"));
    const std::string copy = ReadWholeFile(Cd("autorun\\autorun.exe"));
    ASSERT_EQ(copy.size(), extractor.size());
    EXPECT_EQ(StampIn(copy), orbelin::CalcDataFileChecksum(Cd("autorun\\extract.dat")));
    EXPECT_EQ(copy.substr(0, StampOffset) + copy.substr(StampOffset + 4),
              extractor.substr(0, StampOffset) + extractor.substr(StampOffset + 4));
    EXPECT_EQ(ReadWholeFile(App("extract.exe")), ReadWholeFile(BinFolder() + "\\extract.exe"));

    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game", "Net"}));
    AskToClose(window);
    if (unsaved)
        Answer(SavePrompt, IDNO);
    ExpectEnded();
    ExpectProjectFile(projectFile, Sample());
}

INSTANTIATE_TEST_SUITE_P(Editor, ExportDoneTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Unsaved" : "Saved"); });

// --- Links outside the CD root ----------------------------------------------------------------

struct WarningCase {
    const char* name;
    std::vector<int> answers; // to the warnings, in writing order
    bool completed;
};

class LinkWarningTest : public ExportWindowTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(LinkWarningTest, YesKeepsThePathNoAndCancelStopAndCleanUp)
{
    const WarningCase& c = GetParam();
    // The icon is copied before the first warning: the clean-up must take it too.
    OpenExport({{Tab("Game", "RAR", Cd("Data\\Game.rar"), "", Files("Disk.ico")),
                 Tab("Far", "ACE", "C:\\Archives\\Far.ace")},
                {Button("Setup", "E:\\Setup.exe /s")},
                ""});
    PressExport();
    for (int answer : c.answers)
        Answer(LinkWarning, answer);

    if (c.completed) {
        Answer(ExportDone, IDOK);
        ExpectHidden();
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
        Answer(ExportFailed, IDOK);
        EXPECT_FALSE(IsWindowVisible(exportWindow.form));
        EXPECT_TRUE(NamesUnder(Cd()).empty());
        EXPECT_FALSE(FolderExists(Cd("autorun"))) << "the clean-up left the autorun folder";
    }
    ExpectNoBox();
    CloseWithoutQuestion(window);
}

const WarningCase WarningCases[] = {
    {"YesToBoth", {IDYES, IDYES}, true},
    {"NoToTheFirst", {IDNO}, false},
    {"CancelToTheFirst", {IDCANCEL}, false},
    {"YesThenNo", {IDYES, IDNO}, false},
};

INSTANTIATE_TEST_SUITE_P(Editor, LinkWarningTest, ::testing::ValuesIn(WarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Files that are not there -----------------------------------------------------------------

TEST_F(ExportWindowTest, WithoutExtractExeReportsItWritesNothingAndStaysOpen)
{
    DeleteFileA(App("extract.exe").c_str());
    OpenExport(Sample());
    PressExport();
    Answer(ExtractExeNotFound, IDOK);
    ExpectNoBox();
    EXPECT_TRUE(IsWindowVisible(exportWindow.form));
    EXPECT_TRUE(NamesUnder(Cd()).empty());
}

TEST_F(ExportWindowTest, FilesThatCouldNotBeCopiedAreNamedInsteadOfSuccess)
{
    DeleteFileA(App("pkunzip.exe").c_str());
    DeleteFileA(App("autorun.ico").c_str());
    OpenExport({{Tab("Lost", "RAR", Cd("Lost.rar"), "", Files("Absent.ico")),
                 Tab("Game", "RAR", Cd("Game.rar"), "", Files("Disk.ico"))},
                {},
                ""});
    const std::string autorun = TextOf(exportWindow.cdRoot) + "\\autorun\\";
    PressExport();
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
    EXPECT_EQ(ReadWholeFile(Cd("autorun\\extract.dat")),
              orbelin::DataFileText({{Tab("Lost", "RAR", "..\\LOST.RAR", "", "ABSENT.ICO"),
                                      Tab("Game", "RAR", "..\\GAME.RAR", "", "DISK.ICO")},
                                     {},
                                     ""}));
}

} // namespace
} // namespace e2e
