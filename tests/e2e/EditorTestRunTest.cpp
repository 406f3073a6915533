// The test run: Test writes temp.tmp beside the editor, copies extract.exe to extract.lol
// stamped for it and starts that copy in test mode. Checked on the files and on the
// window of the copy the editor started.
#include "EditorTest.h"

#include "DataFile.h"

namespace e2e {
namespace {

const orbelin::ProjectData Sample{{Tab("Game", "RAR", "D:\\Data\\GAME.RAR", "Games"), Tab("Tools", "ZIP", "TOOLS.ZIP")},
                                  {Button("Read me", "notepad.exe README.TXT")},
                                  ""};

// The extractor copy the editor started, found among its child processes; ended with the
// test when it still runs.
struct StartedCopy {
    explicit StartedCopy(DWORD editorId)
    {
        const auto id = WaitChildProcess(editorId, "extract.lol");
        if (!id)
            throw std::runtime_error("the editor started no extract.lol");
        process = std::make_unique<Process>(*id);
    }

    MainWindow WaitMainWindow() const
    {
        const HWND form = WaitTopWindow(process->Id(), "TMainForm");
        if (!form)
            throw std::runtime_error("the started copy shows no main window");
        return MainWindowOf(form);
    }

    std::unique_ptr<Process> process;
};

class TestRun : public EditorTest {
protected:
    // extract.exe beside the editor is unchanged, and extract.lol is it stamped for temp.tmp.
    static void ExpectStampedCopy(const std::string& base)
    {
        EXPECT_TRUE(SameFileBytes(base + "\\extract.exe", BinFolder() + "\\extract.exe"));
        ExpectExtractorStampedFor(base + "\\extract.lol", base + "\\temp.tmp");
    }

    // The copy shows the sample as the extractor shows a data file.
    static void ExpectShowsSample(const StartedCopy& copy)
    {
        const MainWindow shown = copy.WaitMainWindow();
        EXPECT_EQ(TextOf(shown.form), "Orbelin by Thandry");
        EXPECT_EQ(TabTexts(shown.mainTab), (std::vector<std::string>{"Game", "Tools"}));
        EXPECT_EQ(TextOf(shown.installto), "Install Game to:");
        EXPECT_TRUE(IsWindowVisible(shown.extraButtons[0]));
        EXPECT_EQ(TextOf(shown.extraButtons[0]), "Read me");
        EXPECT_FALSE(IsWindowVisible(shown.extraButtons[1]));
    }
};

// --- Where Test is pressed, and where the editor lies ------------------------------------

enum class Entry { MainWindow, ExportWindow };

struct TestRunCase {
    const char* name;
    const char* baseFolder; // the editor's folder in the scratch folder
    Entry entry;
    std::size_t baseLength = 0; // not 0: the folder's name is padded to make its path this long
};

class TestRunFrom : public TestRun, public ::testing::WithParamInterface<TestRunCase> {};

TEST_P(TestRunFrom, WritesTempTmpAndStartsTheStampedCopyInTestMode)
{
    const TestRunCase& c = GetParam();
    std::string folder = c.baseFolder;
    if (c.baseLength > scratch.Join(folder).size())
        folder.append(c.baseLength - scratch.Join(folder).size(), 'x');
    const std::string base = scratch.Join(folder);
    if (!scratch.IsFolder(folder)) {
        scratch.CreateFolder(folder);
        scratch.CopyIn(BinFolder() + "\\editor.exe", folder + "\\editor.exe");
        scratch.CopyIn(BinFolder() + "\\extract.exe", folder + "\\extract.exe");
    }
    // An older copy is replaced, not kept.
    scratch.WriteFile(folder + "\\extract.lol", "an older copy");
    const std::string project = PlaceProject("sample.obq", Sample);
    editor = std::make_unique<Process>("\"" + base + "\\editor.exe\" \"" + project + "\"", scratch.Join("start"));
    const EditorWindow window = WaitMainWindow();

    if (c.entry == Entry::MainWindow) {
        ASSERT_TRUE(Click(window.test));
    } else {
        // Whatever CD root is chosen there, the test runs beside the editor.
        scratch.CreateFolder("cd");
        const ExportWindow exportWindow = ShowExport(window);
        ASSERT_TRUE(OpenFolderInList(exportWindow.cdRoot, scratch.Join("cd")));
        ASSERT_TRUE(Click(exportWindow.test));
        EXPECT_TRUE(IsWindowVisible(exportWindow.form));
    }
    const StartedCopy copy(Id());
    ExpectShowsSample(copy);
    EXPECT_EQ(ReadWholeFile(base + "\\temp.tmp"), orbelin::DataFileText(Sample));
    ExpectStampedCopy(base);
    EXPECT_FALSE(FileExists(scratch.Join("cd\\temp.tmp")));
    EXPECT_FALSE(FileExists(scratch.Join("cd\\extract.lol")));
    ExpectNoBox();
}

const TestRunCase TestRunCases[] = {
    {"MainWindow", "app", Entry::MainWindow},
    {"BaseFolderWithBlanks", "My Orbelin Editor", Entry::MainWindow},
    {"ExportWindow", "app", Entry::ExportWindow},
    // Longer than the old design's buffers allowed (119 characters, as the command line
    // holds it twice), and short enough for B\extract.lol to stay within MAX_PATH.
    {"LongBaseFolder", "Long", Entry::MainWindow, 240},
};

INSTANTIATE_TEST_SUITE_P(Editor, TestRunFrom, ::testing::ValuesIn(TestRunCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Without extract.exe, without tabs, and twice ---------------------------------------

TEST_F(TestRun, WithoutExtractExeReportsItAndWritesNothing)
{
    DeleteFileA(App("extract.exe").c_str());
    scratch.WriteFile("app\\temp.tmp", "an older test");
    const EditorWindow window = StartAndShow("\"" + PlaceProject("sample.obq", Sample) + "\"");
    PostClick(window.test);
    Answer(ExtractExeNotFound, IDOK);
    EXPECT_EQ(ReadWholeFile(App("temp.tmp")), "an older test");
    EXPECT_FALSE(FileExists(App("extract.lol")));
    EXPECT_FALSE(WaitChildProcess(Id(), "extract.lol", 1000)) << "a program was started";
    CloseWithoutQuestion(window);
}

TEST_F(TestRun, AProjectWithoutTabsIsTestedAndTheExtractorSaysItNeedsOne)
{
    const EditorWindow window = StartAndShow();
    ASSERT_TRUE(Click(window.test));
    EXPECT_EQ(ReadWholeFile(App("temp.tmp")), orbelin::DataFileText({}));
    const StartedCopy copy(Id());
    const HWND box = WaitMessageBox(copy.process->Id());
    ASSERT_TRUE(box) << "the started copy shows no message";
    EXPECT_EQ(ReadMessageBox(box).text, "You must have at least 1 tab to run the extractor");
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    EXPECT_EQ(copy.process->WaitExit(), std::optional<DWORD>(0));
}

TEST_F(TestRun, ASecondTestRunsTheChangedProject)
{
    const EditorWindow window = StartAndShow("\"" + PlaceProject("sample.obq", Sample) + "\"");
    ASSERT_TRUE(Click(window.test));
    {
        const StartedCopy first(Id());
        ExpectShowsSample(first);
        PostClose(first.WaitMainWindow().form);
        ASSERT_EQ(first.process->WaitExit(), std::optional<DWORD>(0));
    }
    AddTab(window, "Third");
    ASSERT_TRUE(Click(window.test));
    const StartedCopy second(Id());
    EXPECT_EQ(TabTexts(second.WaitMainWindow().mainTab), (std::vector<std::string>{"Game", "Tools", "Third"}));
    orbelin::ProjectData changed = Sample;
    changed.tabs.push_back(Tab("Third", "", ""));
    EXPECT_EQ(ReadWholeFile(App("temp.tmp")), orbelin::DataFileText(changed));
    ExpectStampedCopy(App());
}

// --- A test is no save --------------------------------------------------------------------

struct SavedCase {
    const char* name;
    bool opened; // from a project file, else a new project
    bool changed;
};

class TestRunAndSaving : public TestRun, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(TestRunAndSaving, ClosingAfterATestAsksExactlyWhenThereAreUnsavedChanges)
{
    const SavedCase& c = GetParam();
    const std::string file = PlaceProject("sample.obq", Sample);
    const EditorWindow window = StartAndShow(c.opened ? "\"" + file + "\"" : "");
    if (c.changed)
        AddTab(window, "Added");
    ASSERT_TRUE(Click(window.test));
    const StartedCopy copy(Id());

    AskToClose(window);
    if (c.changed) {
        Answer(SavePrompt, IDNO);
        ExpectEnded();
    } else {
        ExpectEnded();
    }
    ExpectProjectFile(file, Sample);
}

const SavedCase SavedCases[] = {
    {"OpenedUnchanged", true, false},
    {"OpenedChanged", true, true},
    {"NewUnchanged", false, false},
    {"NewChanged", false, true},
};

INSTANTIATE_TEST_SUITE_P(Editor, TestRunAndSaving, ::testing::ValuesIn(SavedCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace e2e
