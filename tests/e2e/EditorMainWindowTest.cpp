// The editor's main window: its layout, start-up, the save prompt of New, Open and
// closing, Save and Save as, and the moves and deletes of both lists, checked on the
// bytes of the saved file.
#include "EditorTest.h"

#include "DataFile.h"
#include "WinFileSystem.h"

namespace e2e {
namespace {

// Every comparison of saved bytes below goes through DataFileText(Sample), so a change here
// changes each expected file; the entries mix absolute, rooted and relative archive paths, leave
// later fields empty or omitted, and include a button with an empty command and a default dir with
// a space.
const orbelin::ProjectData Sample{
    {Tab("Game1", "RAR", "D:\\Data\\GAME1.RAR", "Games", "game.ico"), Tab("Tools", "ZIP", "\\tools.zip", "Utilities"),
     Tab("Extras", "ACE", "EXTRAS.ACE", "", "extras.bmp")},
    {Button("Read me", "notepad.exe README.TXT"), Button("Setup", "SETUP.EXE /s"), Button("Web", "")},
    "C:\\Orbelin Demo"};

// Adds nothing to EditorTest; each test starts its own editor process through the inherited
// helpers.
class EditorMainWindow : public EditorTest {};

// A fresh start with no argument must give the designed layout and an empty project, so closing
// afterwards asks no question.
TEST_F(EditorMainWindow, ShowsItsControlsMenuAndAnEmptyProject)
{
    const EditorWindow window = StartAndShow();
    EXPECT_EQ(TextOf(window.form), "Orbelin Editor by Thandry");
    // The outer window size is checked, caption and frame included, not the client area.
    EXPECT_EQ(WindowSize(window.form).cx, 467);
    EXPECT_EQ(WindowSize(window.form).cy, 258);
    ExpectCentredOnScreen(window.form);
    // The style is read once and tested bit by bit; WS_THICKFRAME is what makes the window
    // resizable.
    const LONG style = GetWindowLongA(window.form, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME) << "sizeable";
    EXPECT_TRUE(GetWindowLongA(window.form, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "small caption bar";
    EXPECT_TRUE(GetWindowLongA(window.form, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "a tool window needs its taskbar button";

    // Controls are checked against their own parent: the window's direct children here, and the
    // children of the two group boxes in the next two calls.
    ExpectControls(window.form, {
                                    {"TabGroup", "Button", 8, 0, 217, 201, true, "Tabs"},
                                    {"TabList", "ListBox", 16, 16, 121, 97, true, ""},
                                    {"ButtonsGroup", "Button", 232, 0, 217, 161, true, "Extra buttons"},
                                    {"Exit", "Button", 384, 176, 67, 25, true, "E&xit"},
                                    {"About", "Button", 312, 176, 67, 25, true, "&About"},
                                    {"Test", "Button", 232, 176, 73, 25, true, "&Test"},
                                });
    // The label's width is left open with AnyWidth, while every other control here has a fixed
    // width.
    ExpectControls(window.tabGroup, {
                                        {"AddTab", "Button", 32, 120, 75, 25, true, "Add"},
                                        {"TabMoveup", "Button", 136, 16, 73, 25, true, "Move Up"},
                                        {"TabMovedown", "Button", 136, 48, 73, 25, true, "Move Down"},
                                        {"TabEdit", "Button", 136, 80, 75, 25, true, "Edit"},
                                        {"TabDelete", "Button", 136, 112, 75, 25, true, "Delete"},
                                        {"Label1", "Static", 8, 152, AnyWidth, 13, true, "Default dir to extract to:"},
                                        {"DefaultDir", "Edit", 8, 168, 201, 21, true, ""},
                                    });
    ExpectControls(window.buttonsGroup, {
                                            {"ButtonAdd", "Button", 32, 120, 75, 25, true, "Add"},
                                            {"ButtonMoveUp", "Button", 136, 16, 73, 25, true, "Move Up"},
                                            {"ButtonMoveDown", "Button", 136, 48, 73, 25, true, "Move Down"},
                                            {"ButtonEdit", "Button", 136, 80, 75, 25, true, "Edit"},
                                            {"ButtonDelete", "Button", 136, 120, 75, 25, true, "Delete"},
                                            {"ButtonsList", "ListBox", 8, 16, 121, 97, true, ""},
                                        });
    // Both list boxes must report an item height of 13.
    EXPECT_EQ(SendMessageA(window.tabList, LB_GETITEMHEIGHT, 0, 0), 13);
    EXPECT_EQ(SendMessageA(window.buttonsList, LB_GETITEMHEIGHT, 0, 0), 13);
    EXPECT_TRUE(Tabs(window).empty());
    EXPECT_TRUE(Buttons(window).empty());
    // Nothing was changed since start, so closing must end the editor without a save prompt.
    CloseWithoutQuestion(window);
}

// --- Start-up -------------------------------------------------------------------------

TEST_F(EditorMainWindow, OpensTheProjectNamedOnItsCommandLine)
{
    // Only the first, quoted argument names the project; the second argument is there to show that
    // it is ignored.
    const std::string project = PlaceProject("sample.obq", Sample);
    const EditorWindow window = StartAndShow("\"" + project + "\" ignored.obq");
    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game1", "Tools", "Extras"}));
    EXPECT_EQ(Buttons(window), (std::vector<std::string>{"Read me", "Setup", "Web"}));
    EXPECT_EQ(TextOf(window.defaultDir), "C:\\Orbelin Demo");
    // Opened means saved: closing asks nothing, and Save writes the same bytes back.
    PressSave(window);
    ExpectNoBox();
    ExpectProjectFile(project, Sample);
    CloseWithoutQuestion(window);
}

TEST_F(EditorMainWindow, AMissingProjectOnItsCommandLineIsReportedAndTheProjectIsEmpty)
{
    // Start rather than StartAndShow, because the error box appears before the main window and has
    // to be answered before WaitMainWindow can find it.
    Start("\"" + Files("absent.obq") + "\"");
    Answer(ErrorBox("File not found."), IDOK);
    const EditorWindow window = WaitMainWindow();
    EXPECT_TRUE(Tabs(window).empty());
    // A project that failed to load leaves the default dir field empty as well as the lists.
    EXPECT_EQ(TextOf(window.defaultDir), "");
    CloseWithoutQuestion(window);
}

// --- The save prompt --------------------------------------------------------------------

enum class Action { New, Open, Close };

// Each row is one scenario; action, everSaved and answer drive the test, while goesAhead and saved
// are the outcomes it checks.
struct PromptCase {
    const char* name;
    Action action;
    bool everSaved; // the project has a file that Save writes to
    int answer;     // to the save prompt
    bool goesAhead; // the action is carried out
    bool saved;     // the project's file holds the change afterwards
};

// Runs the same test body once for each row of PromptCases.
class SavePromptTest : public EditorTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SavePromptTest, AnswersDecideWhetherToSaveAndGoOn)
{
    const PromptCase& c = GetParam();
    // Two files: file is the project under test, and other, holding only the tab Other, is what
    // Open picks, so a completed Open shows up as that one tab.
    const std::string file = PlaceProject("project.obq", Sample);
    const std::string other = PlaceProject("other.obq", {{Tab("Other", "ZIP", "OTHER.ZIP")}, {}, ""});
    // A never-saved project starts with no argument and gets a tab added, so it has content to
    // lose or keep.
    const EditorWindow window = StartAndShow(c.everSaved ? "\"" + file + "\"" : "");
    if (!c.everSaved)
        AddTab(window, "New one");
    // This edit is the unsaved change that triggers the prompt, and the text the saved file is
    // searched for afterwards.
    SetTextOf(window.defaultDir, "D:\\Changed");
    // Snapshot of the tab names, to show that a cancelled action left the lists alone.
    const auto before = Tabs(window);

    switch (c.action) {
    case Action::New: PressNew(window); break;
    case Action::Open:
        PressOpen(window);
        Choose(other); // the file is chosen first, the question comes after
        break;
    case Action::Close: AskToClose(window); break;
    }
    // The prompt comes after the action in every case, including Open after its file has been
    // picked.
    Answer(SavePrompt, c.answer);
    // A saved project is written to its own file; a never-saved one goes to whatever Save as
    // picks, here saved as.obq.
    const std::string savedTo = c.everSaved ? file : Files("saved as.obq");
    // Only Yes on a never-saved project opens Save as; c.saved decides whether the test picks a
    // file or cancels, and cancelling also stops the action.
    if (c.answer == IDYES && !c.everSaved) {
        if (c.saved)
            Choose(savedTo);
        else
            CancelDialog();
    }

    // A Close that goes ahead ends the editor process, so there is no window left to inspect.
    if (c.action == Action::Close && c.goesAhead) {
        ExpectEnded();
    } else {
        ExpectStillOpen(window);
        // A stopped action must leave both the tabs and the edited default dir exactly as they
        // were.
        if (!c.goesAhead) {
            EXPECT_EQ(Tabs(window), before);
            EXPECT_EQ(TextOf(window.defaultDir), "D:\\Changed");
        } else if (c.action == Action::New) {
            EXPECT_TRUE(Tabs(window).empty());
            EXPECT_EQ(TextOf(window.defaultDir), "");
        } else {
            EXPECT_EQ(Tabs(window), std::vector<std::string>{"Other"});
        }
    }
    if (c.saved) {
        // A substring search rather than a full comparison, since a never-saved project also holds
        // the added tab; the default dir is expected as its own line, starting with $ and ending
        // in CRLF.
        const std::string bytes = ReadWholeFile(savedTo);
        EXPECT_NE(bytes.find("$D:\\Changed\r\n"), std::string::npos) << bytes;
    } else {
        // Nothing saved means the existing file still has Sample's exact bytes, or, for a
        // never-saved project, that no Save as file was created.
        EXPECT_TRUE(c.everSaved ? ReadWholeFile(file) == orbelin::DataFileText(Sample) : !FileExists(savedTo));
    }
}

// The first nine rows cross every action with every answer on a project that has a file: Yes and
// No go ahead and only Yes saves, so for example OpenCancel expects goesAhead false and the file
// still equal to Sample.
const PromptCase PromptCases[] = {
    {"NewYes", Action::New, true, IDYES, true, true},
    {"NewNo", Action::New, true, IDNO, true, false},
    {"NewCancel", Action::New, true, IDCANCEL, false, false},
    {"OpenYes", Action::Open, true, IDYES, true, true},
    {"OpenNo", Action::Open, true, IDNO, true, false},
    {"OpenCancel", Action::Open, true, IDCANCEL, false, false},
    {"CloseYes", Action::Close, true, IDYES, true, true},
    {"CloseNo", Action::Close, true, IDNO, true, false},
    {"CloseCancel", Action::Close, true, IDCANCEL, false, false},
    // Never saved: Yes opens Save as.
    {"NewYesSavedAs", Action::New, false, IDYES, true, true},
    {"CloseYesSavedAs", Action::Close, false, IDYES, true, true},
    // Cancelling that Save as keeps the changes: the action does not go ahead.
    {"NewYesSaveAsCancelled", Action::New, false, IDYES, false, false},
    {"OpenYesSaveAsCancelled", Action::Open, false, IDYES, false, false},
    {"CloseYesSaveAsCancelled", Action::Close, false, IDYES, false, false},
};

// The lambda names each instance after its row, so a failure reports names such as NewYes or
// CloseYesSaveAsCancelled.
INSTANTIATE_TEST_SUITE_P(Editor, SavePromptTest, ::testing::ValuesIn(PromptCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Opening a file leaves the project unchanged, so the New that follows, and the close after it,
// must show no prompt at all.
TEST_F(EditorMainWindow, WithoutChangesNewOpenAndClosingAskNothing)
{
    const std::string file = PlaceProject("project.obq", Sample);
    const EditorWindow window = StartAndShow();
    PressOpen(window);
    Choose(file);
    // The editor loads the file in its own process, so the test polls until the three tabs of
    // Sample appear.
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).size() == 3; }));
    ExpectNoBox();
    PressNew(window);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).empty(); }));
    ExpectNoBox();
    EXPECT_EQ(TextOf(window.defaultDir), "");
    CloseWithoutQuestion(window);
}

// Opening a file with an empty default dir must clear the field instead of keeping the previous
// project's value.
TEST_F(EditorMainWindow, OpeningAFileWithoutDefaultFolderEmptiesTheField)
{
    const std::string file = PlaceProject("project.obq", {{Tab("A", "RAR", "A.RAR")}, {}, ""});
    const EditorWindow window = StartAndShow("\"" + PlaceProject("sample.obq", Sample) + "\"");
    ASSERT_EQ(TextOf(window.defaultDir), "C:\\Orbelin Demo");
    PressOpen(window);
    Choose(file);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window) == std::vector<std::string>{"A"}; }));
    EXPECT_EQ(TextOf(window.defaultDir), "");
    CloseWithoutQuestion(window);
}

// --- Files dropped from the shell ------------------------------------------------------

// A project dropped on the window opens as File, Open opens it: after the save prompt.
TEST_F(EditorMainWindow, ADroppedProjectOpensAfterTheSavePrompt)
{
    const std::string file = PlaceProject("dropped.obq", Sample);
    const EditorWindow window =
        StartAndShow("\"" + PlaceProject("first.obq", {{Tab("A", "RAR", "A.RAR")}, {}, ""}) + "\"");
    // Without WS_EX_ACCEPTFILES the window would not take files dropped from the shell.
    EXPECT_NE(GetWindowLongA(window.form, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0) << "the window takes no dropped files";
    SetTextOf(window.defaultDir, "C:\\Changed");
    // The default dir was just edited, so this drop must first show the save prompt; No discards
    // the edit and lets the dropped project load.
    PostDroppedFiles(window.form, {file});
    Answer(SavePrompt, IDNO);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).size() == 3; }));
    EXPECT_EQ(TextOf(window.defaultDir), "C:\\Orbelin Demo");
    // A project among other files is refused, and the project stays.
    PostDroppedFiles(window.form, {file, Files("GAME.RAR")});
    Answer({"Error",
            "Drop a project file (.obq) alone to open it, or archives to add them as tabs.",
            BoxIcon::Error,
            {IDOK}},
           IDOK);
    EXPECT_EQ(Tabs(window).size(), 3u);
    CloseWithoutQuestion(window);
}

// Archives dropped on the window become tabs in the order of the drop: named after the file,
// the type by the content, the new folder after the tab; a set of volumes by its first one. A
// file that is no archive is named in a box, and so is the tab limit.
TEST_F(EditorMainWindow, DroppedArchivesBecomeTabs)
{
    // The copies' file names become the tab names; the two RAR volumes share the stem SET, and
    // only the first volume is expected to produce a tab.
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_windows.rar", "files\\Game.rar");
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_7zip_copy.7z", "files\\Tools.7z");
    scratch.CopyIn(ArchiveFolder() + "\\rar3-vols.part1.rar", "files\\SET.PART1.RAR");
    scratch.CopyIn(ArchiveFolder() + "\\rar3-vols.part2.rar", "files\\SET.PART2.RAR");
    scratch.WriteFile("files\\notes.txt", "Some notes");
    // The project is filled to MaxTabs minus three, so the three archives in the drop fill it
    // exactly; with the 200 named in the later box that is 197 tabs plus Game, Tools and SET.
    orbelin::ProjectData project;
    for (int n = 1; n <= orbelin::MaxTabs - 3; ++n)
        project.tabs.push_back(Tab("Tab " + std::to_string(n), "RAR", "T.RAR"));
    const EditorWindow window = StartAndShow("\"" + PlaceProject("full.obq", project) + "\"");

    // Of the five files, notes.txt yields one error box and SET.PART2.RAR adds no tab of its own,
    // leaving three new tabs in drop order.
    PostDroppedFiles(window.form, {Files("Game.rar"), Files("notes.txt"), Files("Tools.7z"), Files("SET.PART1.RAR"),
                                   Files("SET.PART2.RAR")});
    Answer({"Error",
            "notes.txt is no archive that Install unpacks (ZIP, RAR, 7z, CAB or ACE), and no project file (.obq).",
            BoxIcon::Error,
            {IDOK}},
           IDOK);
    const std::vector<std::string> tabs = Tabs(window);
    // Reaching exactly MaxTabs shows that the second volume and the text file added nothing.
    ASSERT_EQ(tabs.size(), static_cast<std::size_t>(orbelin::MaxTabs));
    EXPECT_EQ(std::vector<std::string>(tabs.end() - 3, tabs.end()), (std::vector<std::string>{"Game", "Tools", "SET"}));
    // A further archive dropped onto a full project is refused, and the count stays at MaxTabs.
    PostDroppedFiles(window.form, {Files("Game.rar")});
    Answer({"Error", "A project holds at most 200 tabs", BoxIcon::Error, {IDOK}}, IDOK);
    EXPECT_EQ(Tabs(window).size(), static_cast<std::size_t>(orbelin::MaxTabs));

    PressSave(window);
    // The appended tabs record the full dropped path; Tools.7z is expected with type ZIP and the
    // volume set with the path of its first part.
    project.tabs.push_back(Tab("Game", "RAR", Files("Game.rar")));
    project.tabs.push_back(Tab("Tools", "ZIP", Files("Tools.7z")));
    project.tabs.push_back(Tab("SET", "RAR", Files("SET.PART1.RAR")));
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(Files("full.obq")) == orbelin::DataFileText(project); }));
    CloseWithoutQuestion(window);
}

// --- Save as --------------------------------------------------------------------------

TEST_F(EditorMainWindow, SaveAsOntoAnExistingFileAsksAndNoChoosesAgain)
{
    // First round: No to overwriting brings the file dialog back, and cancelling that dialog
    // leaves the existing file as Sample.
    const std::string existing = PlaceProject("existing.obq", Sample);
    const orbelin::ProjectData project{{}, {}, "E:\\Games"};
    const EditorWindow window = StartAndShow();
    SetTextOf(window.defaultDir, "E:\\Games");

    PressSaveAs(window);
    Choose(existing);
    Answer(OverwriteQuestion, IDNO);
    CancelDialog(); // the dialog came back; cancelling it writes nothing
    ExpectProjectFile(existing, Sample);

    // Second round: No, then the same file chosen again and Yes, after which the file holds the
    // new project with only the default dir E:\Games.
    PressSaveAs(window);
    Choose(existing);
    Answer(OverwriteQuestion, IDNO);
    Choose(existing);
    Answer(OverwriteQuestion, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(existing) == orbelin::DataFileText(project); }));
    // The overwrite counts as a save, so closing asks nothing.
    CloseWithoutQuestion(window); // saved
}

// A name given without an extension is saved with .obq appended.
TEST_F(EditorMainWindow, SaveAsAddsTheDefaultExtensionAndSaveWritesThereAfter)
{
    const EditorWindow window = StartAndShow();
    SetTextOf(window.defaultDir, "first");
    PressSaveAs(window);
    Choose(Files("named"));
    ASSERT_TRUE(WaitUntil([&] { return FileExists(Files("named.obq")); }));
    SetTextOf(window.defaultDir, "second");
    PressSave(window);
    // The second Save goes to named.obq without any dialog and replaces first with second.
    ASSERT_TRUE(WaitUntil([&] {
        return ReadWholeFile(Files("named.obq")) == orbelin::DataFileText({{}, {}, "second"});
    }));
    ExpectNoBox(); // no dialog: Save wrote to the file chosen before
    CloseWithoutQuestion(window);
}

// --- Moves and deletes ------------------------------------------------------------------

struct ListStep {
    // Any value other than tabs selects the buttons list.
    const char* list; // "tabs" or "buttons"
    int select;       // -1: none
    // up and down pick the move buttons; any other value clicks the list's Delete button.
    const char* button;
};

struct ListCase {
    const char* name;
    std::vector<ListStep> steps;
    orbelin::ProjectData expected;
    // When false, the steps left the project as loaded, so closing asks nothing and the file must
    // still equal Sample.
    bool changed; // closing asks to save afterwards
};

class ListOperations : public EditorTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // Maps a step to one of six buttons: the tabs list only when the list is exactly tabs, and
    // Delete for any button name other than up or down.
    HWND ButtonOf(const EditorWindow& window, const ListStep& step)
    {
        const std::string name = step.button;
        const bool tabs = std::string(step.list) == "tabs";
        if (name == "up")
            return tabs ? window.tabMoveup : window.buttonMoveUp;
        if (name == "down")
            return tabs ? window.tabMovedown : window.buttonMoveDown;
        return tabs ? window.tabDelete : window.buttonDelete;
    }
};

TEST_P(ListOperations, KeepEveryEntryWithItsOwnFields)
{
    const std::string file = PlaceProject("project.obq", Sample);
    const EditorWindow window = StartAndShow("\"" + file + "\"");
    for (const auto& step : GetParam().steps) {
        const HWND list = std::string(step.list) == "tabs" ? window.tabList : window.buttonsList;
        // A select of -1 clears the selection with LB_SETCURSEL, so the click acts with nothing
        // selected.
        if (step.select >= 0)
            ASSERT_TRUE(SelectListItem(list, step.select));
        else
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ASSERT_TRUE(Click(ButtonOf(window, step)));
    }
    // The expected names are taken from the expected project, so one table row fixes both the
    // lists on screen and the saved file.
    std::vector<std::string> tabNames, buttonNames;
    for (const auto& tab : GetParam().expected.tabs)
        tabNames.push_back(tab.TabName);
    for (const auto& button : GetParam().expected.buttons)
        buttonNames.push_back(button.ButtonName);
    EXPECT_EQ(Tabs(window), tabNames);
    EXPECT_EQ(Buttons(window), buttonNames);

    AskToClose(window);
    // A changed project prompts on close, and Yes writes it, so the file must match the expected
    // project field for field, not only by names.
    if (GetParam().changed) {
        Answer(SavePrompt, IDYES);
        ExpectEnded();
        ExpectProjectFile(file, GetParam().expected);
    } else {
        ExpectEnded();
        ExpectProjectFile(file, Sample);
    }
}

// Builds a project from indexes into Sample, keeping its default dir; for example ({1, 0, 2}, {0,
// 1, 2}) swaps the first two tabs and leaves the buttons alone. Each index must be 0, 1 or 2.
orbelin::ProjectData Reordered(std::vector<int> tabs, std::vector<int> buttons)
{
    orbelin::ProjectData project{{}, {}, Sample.DefaultDir};
    for (int n : tabs)
        project.tabs.push_back(Sample.tabs[static_cast<std::size_t>(n)]);
    for (int n : buttons)
        project.buttons.push_back(Sample.buttons[static_cast<std::size_t>(n)]);
    return project;
}

// The wiring of each button to its list; the rules of moves and deletes are the
// document's, tested as a table in projectdata.
const ListCase ListCases[] = {
    {"TabMovedDown", {{"tabs", 0, "down"}}, Reordered({1, 0, 2}, {0, 1, 2}), true},
    {"TabMovedUpTwice", {{"tabs", 2, "up"}, {"tabs", 1, "up"}}, Reordered({2, 0, 1}, {0, 1, 2}), true},
    {"MoveWithoutSelectionMovesNothing", {{"tabs", -1, "down"}, {"buttons", -1, "up"}}, Sample, false},
    {"MiddleTabDeleted", {{"tabs", 1, "delete"}}, Reordered({0, 2}, {0, 1, 2}), true},
    {"DeleteWithoutSelectionDeletesNothing", {{"tabs", -1, "delete"}, {"buttons", -1, "delete"}}, Sample, false},
    {"ButtonMovedUp", {{"buttons", 2, "up"}}, Reordered({0, 1, 2}, {0, 2, 1}), true},
    {"FirstButtonDeleted", {{"buttons", 0, "delete"}}, Reordered({0, 1, 2}, {1, 2}), true},
    {"ButtonMovedDownThenTabDeleted",
     {{"buttons", 0, "down"}, {"tabs", 0, "delete"}},
     Reordered({1, 2}, {1, 0, 2}),
     true},
};

// Names each instance after its row, as for the save prompt cases.
INSTANTIATE_TEST_SUITE_P(Editor, ListOperations, ::testing::ValuesIn(ListCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Moving tab 0 down leaves the selection on index 1; two moves up bring it back to 0, the second
// one moving nothing; a delete leaves no selection.
TEST_F(EditorMainWindow, AMoveKeepsTheMovedEntrySelected)
{
    const EditorWindow window = StartAndShow("\"" + PlaceProject("project.obq", Sample) + "\"");
    ASSERT_TRUE(SelectListItem(window.tabList, 0));
    ASSERT_TRUE(Click(window.tabMovedown));
    EXPECT_EQ(SendMessageA(window.tabList, LB_GETCURSEL, 0, 0), 1);
    ASSERT_TRUE(Click(window.tabMoveup));
    ASSERT_TRUE(Click(window.tabMoveup)); // the first entry moves no further
    EXPECT_EQ(SendMessageA(window.tabList, LB_GETCURSEL, 0, 0), 0);
    ASSERT_TRUE(Click(window.tabDelete));
    EXPECT_EQ(SendMessageA(window.tabList, LB_GETCURSEL, 0, 0), LB_ERR) << "nothing selected after a delete";
}

// Sample already has three buttons, which the refusal test shows is a full list; deleting the
// first frees one place, and the new button is added at the end, after Setup and Web.
TEST_F(EditorMainWindow, ADeletedButtonMakesRoomForANewOneAtTheEnd)
{
    const std::string file = PlaceProject("project.obq", Sample);
    const EditorWindow window = StartAndShow("\"" + file + "\"");
    ASSERT_TRUE(SelectListItem(window.buttonsList, 0));
    ASSERT_TRUE(Click(window.buttonDelete));
    AddButton(window, "Fourth");
    EXPECT_EQ(Buttons(window), (std::vector<std::string>{"Setup", "Web", "Fourth"}));
    PressSave(window);
    // The expected file is Sample without its first button, plus Fourth with an empty command.
    orbelin::ProjectData expected = Reordered({0, 1, 2}, {1, 2});
    expected.buttons.push_back(Button("Fourth", ""));
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(file) == orbelin::DataFileText(expected); }));
}

// --- Refusals ---------------------------------------------------------------------------

TEST_F(EditorMainWindow, EditOnAnEmptyListAndAddOnAFullOneAreRefused)
{
    // PostClick is used where the click leads to a message box, which Answer then dismisses.
    const EditorWindow window = StartAndShow();
    PostClick(window.tabEdit);
    Answer(NothingToEdit, IDOK);
    PostClick(window.buttonEdit);
    Answer(NothingToEdit, IDOK);
    // Short waits that must find neither edit window, since both refusals came before any window
    // opened.
    EXPECT_FALSE(WaitTopWindow(Id(), "TTabEditForm", true, 300));
    EXPECT_FALSE(WaitTopWindow(Id(), "TEditButtonForm", true, 300));
    // Three buttons fill the list, so the next Add shows NoMoreRoom and the count stays at three.
    for (const char* name : {"One", "Two", "Three"})
        AddButton(window, name);
    PostClick(window.buttonAdd);
    Answer(NoMoreRoom, IDOK);
    EXPECT_FALSE(WaitTopWindow(Id(), "TButtonAddForm", true, 300));
    EXPECT_EQ(Buttons(window).size(), 3u);
}

// --- Shortcuts and the menu -------------------------------------------------------------

TEST_F(EditorMainWindow, MenuCommandsAnswerTheirAccessKeys)
{
    const std::string file = PlaceProject("project.obq", Sample);
    const EditorWindow window = StartAndShow();
    // alt+f o is File, Open; alt+h a is Help, About; alt+f x is File, Exit, which ends the editor
    // without a prompt because the opened project is unchanged.
    PressKeysIn(window.form, "alt+f o");
    Choose(file);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).size() == 3; }));
    PressKeysIn(window.form, "alt+h a");
    EXPECT_TRUE(WaitTopWindow(Id(), "TAboutForm"));
    PressKeysIn(window.form, "alt+f x");
    ExpectEnded();
}

TEST_F(EditorMainWindow, TheExportCommandShowsItsHintWhileHighlighted)
{
    const EditorWindow window = StartAndShow();
    PressKeysIn(window.form, "alt+f");
    // #32768 is the system window class of an open menu.
    ASSERT_TRUE(WaitTopWindow(Id(), "#32768")) << "no open menu";
    PressKeys("Down Down Down Down"); // New, Open, Save, Save as, Export
    const HWND hint = WaitTopWindow(Id(), "tooltips_class32");
    ASSERT_TRUE(hint) << "no hint";
    EXPECT_EQ(TextOf(hint), "Click here to export the extractor for using in a CD");
    PressKeys("Up"); // Save as has no hint
    // Moving off Export must hide the hint window rather than leave its text showing.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hint); }));
    // Two Escapes close the open menu and then leave the menu bar.
    PressKeys("Escape Escape");
    CloseWithoutQuestion(window);
}

TEST_F(EditorMainWindow, AboutShowsTheEditorsAboutWindow)
{
    const EditorWindow window = StartAndShow();
    ASSERT_TRUE(Click(window.about));
    const HWND about = WaitTopWindow(Id(), "TAboutForm");
    ASSERT_TRUE(about);
    EXPECT_EQ(TextOf(about), "About Orbelin");
    // The About window's client area, without its frame, must be 491 by 325.
    EXPECT_EQ(ClientSize(about).cx, 491);
    EXPECT_EQ(ClientSize(about).cy, 325);
    EXPECT_EQ(OffsetInParent(ChildNamed(about, "Label6")), (POINT{48, 192}))
        << "the postal code stands at 48 in the editor";
    const HWND memo = ChildNamed(about, "Memo1");
    EXPECT_EQ(TextOf(memo), "Orbelin is a utility to make \r\nit easy to exctract archives on a CD\r\n"
                            "by makeing a data information before \r\nrecording it. Then everybody will be able \r\n"
                            "to easily extract the CD.\r\n\r\nRelease date: October 6th 2000")
        << "the editor's memo ends after the release date";
    PressKeysIn(window.form, "alt+h a"); // the menu's About brings the same window forward
    // A second About request must reuse the open window, leaving exactly one of that class.
    EXPECT_EQ(TopWindows(Id(), "TAboutForm").size(), 1u);
}

TEST_F(EditorMainWindow, ExportShortcutShowsTheExportWindow)
{
    const EditorWindow window = StartAndShow();
    PressKeysIn(window.form, "ctrl+e");
    const HWND exportForm = WaitTopWindow(Id(), "TExportForm");
    ASSERT_TRUE(exportForm);
    // Ctrl+E alone, without the menu, must open the export window with this caption.
    EXPECT_EQ(TextOf(exportForm), "Export extractor");
}

// --- Files that fail ---------------------------------------------------------------------

TEST_F(EditorMainWindow, AFileThatFailsWhileReadingLeavesTheProjectAsItWas)
{
    const std::string current = PlaceProject("current.obq", Sample);
    const EditorWindow window = StartAndShow("\"" + current + "\"");
    SetTextOf(window.defaultDir, "D:\\Unsaved");
    PressOpen(window);
    // Opens, but every read fails: a process's memory file has nothing at offset 0.
    Choose("Z:\\proc\\self\\mem");
    // No discards the unsaved default dir first; the read failure comes after that answer.
    Answer(SavePrompt, IDNO);
    const HWND box = WaitMessageBox(Id());
    ASSERT_TRUE(box) << "no error box";
    const auto shown = ReadMessageBox(box);
    // The error box carries this caption, not the main window's title.
    EXPECT_EQ(shown.caption, "Extract Editor");
    EXPECT_EQ(shown.icon, BoxIcon::Error);
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));

    // The failed open leaves both the loaded tabs and the unsaved field in place.
    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game1", "Tools", "Extras"}));
    EXPECT_EQ(TextOf(window.defaultDir), "D:\\Unsaved");
    // Still the file it was, and still unsaved: Save writes the change there.
    PressSave(window);
    orbelin::ProjectData expected = Sample;
    expected.DefaultDir = "D:\\Unsaved";
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(current) == orbelin::DataFileText(expected); }));
    CloseWithoutQuestion(window);
}

TEST_F(EditorMainWindow, ASaveOntoAFullDiskKeepsTheOldFileAndLeavesNothingBesideIt)
{
    // RemoveTree clears anything left from an earlier run; CreateDirectoryA then fails when no
    // small disk is available, which the assertion reports.
    const std::string folder = SmallDiskFolder() + "\\save";
    RemoveTree(folder);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << "no small disk at " << SmallDiskFolder();
    const std::string project = folder + "\\project.obq";
    os::WinFileSystem files;
    // The project file is written straight through the data file code, before the disk is filled,
    // so the editor has a valid file to open.
    orbelin::WriteDataFile(files, project, Sample);
    // Fill the disk to its last byte.
    const std::string filler = folder + "\\filler";
    const HANDLE fill = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(fill, INVALID_HANDLE_VALUE);
    // Writes 512-byte chunks until a write fails or comes up short.
    const std::string chunk(512, 'x');
    DWORD written = 0;
    while (WriteFile(fill, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) &&
           written == chunk.size()) {
    }
    CloseHandle(fill);

    const EditorWindow window = StartAndShow("\"" + project + "\"");
    AddTab(window, "One more");
    PressSave(window);
    // The save fails with a Disk full box, yet the old file keeps Sample's bytes, and the folder
    // holds only the filler and the project, with no temporary file left beside them.
    Answer(ErrorBox("Disk full."), IDOK);
    EXPECT_EQ(ReadWholeFile(project), orbelin::DataFileText(Sample));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"filler", "project.obq"}));
    // Still unsaved.
    AskToClose(window);
    Answer(SavePrompt, IDNO);
    ExpectEnded();
    RemoveTree(folder);
}

} // namespace
} // namespace e2e
