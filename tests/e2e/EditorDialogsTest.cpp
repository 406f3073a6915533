// The tab and extra-button windows of the editor: their layouts, what they show, what OK
// and Cancel store (checked on the saved file's bytes), their refusals, and Enter.
#include "EditorTest.h"

#include "DataFile.h"
#include "Pictures.h"

namespace e2e {
namespace {

// Three tabs and two buttons, with Tab taking name, type, file, new folder and icon, and Button
// taking caption and command. The first tab has no NewDir, so its shown folder name comes from the
// tab's name. The third tab's type is in lower case, which the Edit tab combo does not match
// exactly. The second tab's file starts with a backslash and has its own NewDir.
const orbelin::ProjectData Project{{Tab("Game1", "RAR", "GAME1.RAR", "", "game.ico"),
                                    Tab("Tools", "ZIP", "\\tools.zip", "Utilities"), Tab("Odd", "rar", "ODD.RAR")},
                                   {Button("Read me", "notepad.exe README.TXT"), Button("Setup", "SETUP.EXE /s")},
                                   "C:\\Games"};

// Each refusal the add and edit windows give for a missing name: caption, text, icon and the
// buttons offered, here OK alone.
const ExpectedBox NewTabNameMissing{"Error", "You must enter name for new tab", BoxIcon::Error, {IDOK}};
const ExpectedBox TabNameMissing{"Error", "You must enter tab name", BoxIcon::Error, {IDOK}};
const ExpectedBox NewButtonNameMissing{"Error", "You must enter name for new extra button", BoxIcon::Error, {IDOK}};
const ExpectedBox ButtonNameMissing{"Error", "You must enter button name", BoxIcon::Error, {IDOK}};

// The Edit tab window's controls, by their names in the editor's code.
struct EditTabWindow {
    // ChildNamed throws when a name is missing or given twice, so a renamed or doubled control
    // makes opening the window fail at once rather than leave a null handle.
    HWND form, tabName, compType, compFile, browse, newDir, iconPanel, icon, loadIcon, deleteIcon, ok, cancel;
};

// The Edit button window's controls, found by name in the same way.
struct EditButtonWindow {
    HWND form, buttonName, buttonRun, browse, ok, cancel;
};

// Tests on the editor's modeless tab and button windows, each started on its own project file
// whose path is kept in file.
class EditorDialogs : public EditorTest {
protected:
    // Starts the editor on files\project.obq holding the project.
    EditorWindow StartOn(const orbelin::ProjectData& project)
    {
        // PlaceProject writes the project's bytes under the given name and returns the path; the
        // quotes keep a path with spaces as one argument on the editor's command line.
        file = PlaceProject("project.obq", project);
        return StartAndShow("\"" + file + "\"");
    }

    // A negative tab index leaves the list's selection as it is, for tests that set it themselves
    // or want none.
    EditTabWindow OpenEditTab(const EditorWindow& window, int tab)
    {
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the function, which does
        // not compile in a helper that returns a value.
        if (tab >= 0) {
            EXPECT_TRUE(SelectListItem(window.tabList, tab));
        }
        EXPECT_TRUE(Click(window.tabEdit));
        EditTabWindow edit{};
        // The window is looked up among the editor process's top-level windows by its class name;
        // with no window there the helper throws, because it cannot ASSERT.
        edit.form = WaitTopWindow(Id(), "TTabEditForm");
        if (!edit.form)
            throw std::runtime_error("no Edit tab window");
        edit.tabName = ChildNamed(edit.form, "TabName");
        edit.compType = ChildNamed(edit.form, "CompType");
        edit.compFile = ChildNamed(edit.form, "CompFile");
        // The file browse button carries the name Button1 in the editor.
        edit.browse = ChildNamed(edit.form, "Button1");
        edit.newDir = ChildNamed(edit.form, "NewDir");
        edit.iconPanel = ChildNamed(edit.form, "IconPanel");
        edit.icon = ChildNamed(edit.form, "Icon");
        edit.loadIcon = ChildNamed(edit.form, "LoadIcon");
        // The icon group's delete button is the control named Delete.
        edit.deleteIcon = ChildNamed(edit.form, "Delete");
        edit.ok = ChildNamed(edit.form, "OK");
        edit.cancel = ChildNamed(edit.form, "Cancel");
        return edit;
    }

    // Same steps as OpenEditTab, for the extra-button list and the Edit button window.
    EditButtonWindow OpenEditButton(const EditorWindow& window, int button)
    {
        if (button >= 0) {
            EXPECT_TRUE(SelectListItem(window.buttonsList, button));
        }
        EXPECT_TRUE(Click(window.buttonEdit));
        EditButtonWindow edit{};
        edit.form = WaitTopWindow(Id(), "TEditButtonForm");
        if (!edit.form)
            throw std::runtime_error("no Edit button window");
        edit.buttonName = ChildNamed(edit.form, "ButtonName");
        edit.buttonRun = ChildNamed(edit.form, "ButtonRun");
        edit.browse = ChildNamed(edit.form, "BrowseButton");
        edit.ok = ChildNamed(edit.form, "OK");
        edit.cancel = ChildNamed(edit.form, "Cancel");
        return edit;
    }

    // Saves with F2 and checks the file's bytes.
    void ExpectSaved(const EditorWindow& window, const orbelin::ProjectData& expected)
    {
        // The save runs in the editor's process, so the file is polled until its bytes equal
        // DataFileText of the expected project; on a timeout the file's actual text is printed.
        PressSave(window);
        EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(file) == orbelin::DataFileText(expected); }))
            << ReadWholeFile(file);
    }

    // Closing asks to save exactly when the project has unsaved changes; the answer is No.
    void ExpectCloseAsks(const EditorWindow& window, bool asks)
    {
        // When asks is false no box is answered here, so the editor has to end without a save
        // prompt. Answering No leaves the file as last saved, which later checks rely on.
        AskToClose(window);
        if (asks)
            Answer(SavePrompt, IDNO);
        ExpectEnded();
    }

    // The path StartOn placed the project at; ExpectSaved compares this file.
    std::string file;
};

// --- Add tag and Create extra button ----------------------------------------------------

TEST_F(EditorDialogs, AddTagShowsItsControlsAndAppendsANamedTab)
{
    // Add tag: layout, a refused empty name, then a name given with Enter.
    const EditorWindow window = StartOn(Project);
    ASSERT_TRUE(Click(window.addTab));
    const HWND form = WaitTopWindow(Id(), "TTabAddForm");
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(form), "Add tag");
    // Client size, without the border, which depends on the system's metrics.
    EXPECT_EQ(ClientSize(form).cx, 247);
    EXPECT_EQ(ClientSize(form).cy, 124);
    ExpectFixedBorder(form);
    ExpectCentredOnScreen(form);
    ExpectControls(form, {
                             {"Label1", "Static", 8, 24, AnyWidth, 13, true, "Enter name for new tag:"},
                             {"NewTag", "Edit", 8, 48, 225, 21, true, ""},
                             {"NewTagOK", "Button", 8, 80, 75, 25, true, "&OK"},
                             {"NewTagCancel", "Button", 160, 80, 75, 25, true, "&Cancel"},
                         });
    // The low four style bits hold the button type; BS_DEFPUSHBUTTON makes OK the default, which
    // is why Enter presses it below.
    EXPECT_EQ(GetWindowLongA(ChildNamed(form, "NewTagOK"), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);

    // OK with an empty name is refused and leaves the window open.
    PostClick(ChildNamed(form, "NewTagOK"));
    // The click was posted, not sent, so the test can go on to answer the modal refusal box it
    // raises; a sent click would wait for that box to close.
    Answer(NewTabNameMissing, IDOK);
    EXPECT_TRUE(IsWindowVisible(form));

    // Enter presses OK: a new last tab, not selected, with every other field empty.
    SetTextOf(ChildNamed(form, "NewTag"), "New tab");
    PressKeysIn(form, "Return");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form); }));
    // The new tab is appended after the existing three.
    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game1", "Tools", "Odd", "New tab"}));
    // LB_ERR from LB_GETCURSEL means no item is selected after the add.
    EXPECT_EQ(SendMessageA(window.tabList, LB_GETCURSEL, 0, 0), LB_ERR);
    orbelin::ProjectData expected = Project;
    // The added tab has only its name; type and file are empty and the other fields take Tab's
    // defaults.
    expected.tabs.push_back(Tab("New tab", "", ""));
    ExpectSaved(window, expected);
}

// The Add tag window is hidden rather than destroyed, so the same handle shows again on the second
// click, and its field is emptied each time it opens.
TEST_F(EditorDialogs, AddTagOpensEmptyEveryTimeAndCancelChangesNothing)
{
    const EditorWindow window = StartOn(Project);
    ASSERT_TRUE(Click(window.addTab));
    const HWND form = WaitTopWindow(Id(), "TTabAddForm");
    ASSERT_TRUE(form);
    SetTextOf(ChildNamed(form, "NewTag"), "Not wanted");
    ASSERT_TRUE(Click(ChildNamed(form, "NewTagCancel")));
    EXPECT_FALSE(IsWindowVisible(form));
    ASSERT_TRUE(Click(window.addTab));
    // The second open is awaited on the very same handle the first one found.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
    EXPECT_EQ(TextOf(ChildNamed(form, "NewTag")), "");
    ASSERT_TRUE(Click(ChildNamed(form, "NewTagCancel")));
    // Neither cancel added a tab, and nothing was marked unsaved.
    EXPECT_EQ(Tabs(window).size(), 3u);
    ExpectCloseAsks(window, false);
}

TEST_F(EditorDialogs, AddingATabMarksTheProjectUnsaved)
{
    // Adding a tab through the window is enough for closing to ask about saving.
    const EditorWindow window = StartOn(Project);
    AddTab(window, "Another");
    ExpectCloseAsks(window, true);
}

TEST_F(EditorDialogs, TheTwoHundredAndFirstTabIsRefused)
{
    // A project filled to MaxTabs, which the assertion below checks is 200.
    orbelin::ProjectData full;
    for (int n = 1; n <= orbelin::MaxTabs; ++n)
        full.tabs.push_back(Tab("Tab " + std::to_string(n), "RAR", "T.RAR"));
    const EditorWindow window = StartOn(full);
    ASSERT_EQ(Tabs(window).size(), 200u);
    ASSERT_TRUE(Click(window.addTab));
    const HWND form = WaitTopWindow(Id(), "TTabAddForm");
    ASSERT_TRUE(form);
    SetTextOf(ChildNamed(form, "NewTag"), "One too many");
    // Posted for the same reason as the other refused OKs: the refusal box is modal.
    PostClick(ChildNamed(form, "NewTagOK"));
    Answer({"Error", "A project holds at most 200 tabs", BoxIcon::Error, {IDOK}}, IDOK);
    EXPECT_TRUE(IsWindowVisible(form));
    // The refused tab was not appended, and the project stays unsaved-free.
    EXPECT_EQ(Tabs(window).size(), 200u);
    ExpectCloseAsks(window, false);
}

TEST_F(EditorDialogs, CreateExtraButtonShowsItsControlsAndAppendsAButton)
{
    // Create extra button: the same checks as Add tag, with its own names and sizes.
    const EditorWindow window = StartOn(Project);
    ASSERT_TRUE(Click(window.buttonAdd));
    const HWND form = WaitTopWindow(Id(), "TButtonAddForm");
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(form), "Create extra button");
    EXPECT_EQ(ClientSize(form).cx, 274);
    EXPECT_EQ(ClientSize(form).cy, 101);
    ExpectFixedBorder(form);
    ExpectCentredOnScreen(form);
    ExpectControls(form, {
                             {"Label1", "Static", 8, 16, AnyWidth, 13, true, "Enter name for new extra button:"},
                             {"NewName", "Edit", 8, 32, 257, 21, true, ""},
                             {"OK", "Button", 8, 64, 75, 25, true, "&OK"},
                             {"Cancel", "Button", 192, 64, 75, 25, true, "&Cancel"},
                         });
    // An empty name is refused and the window stays open.
    PostClick(ChildNamed(form, "OK"));
    Answer(NewButtonNameMissing, IDOK);
    EXPECT_TRUE(IsWindowVisible(form));

    SetTextOf(ChildNamed(form, "NewName"), "Web site");
    PressKeysIn(form, "Return");
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(form); }));
    orbelin::ProjectData expected = Project;
    // The new button has only a caption; its command is empty.
    expected.buttons.push_back(Button("Web site", ""));
    ExpectSaved(window, expected);
}

TEST_F(EditorDialogs, AFourthButtonIsRefusedAlsoWhenTheListFilledWhileTheWindowWasOpen)
{
    // A second project file with three buttons and no tabs, to open while the Create extra button
    // window is already showing.
    const std::string three =
        PlaceProject("three.obq", {{}, {Button("A", "a"), Button("B", "b"), Button("C", "c")}, ""});
    const EditorWindow window = StartOn(Project);
    // The window is opened while the project has only two buttons, so the limit cannot have been
    // checked at opening.
    ASSERT_TRUE(Click(window.buttonAdd));
    const HWND form = WaitTopWindow(Id(), "TButtonAddForm");
    ASSERT_TRUE(form);
    // The window is modeless: a project with three buttons is opened meanwhile.
    PressOpen(window);
    Choose(three);
    ASSERT_TRUE(WaitUntil([&] { return Buttons(window).size() == 3; }));
    SetTextOf(ChildNamed(form, "NewName"), "Fourth");
    PostClick(ChildNamed(form, "OK"));
    // The count is checked when OK is pressed: with three buttons in the list by then, the fourth
    // is refused.
    Answer(NoMoreRoom, IDOK);
    // The refused button was not appended to the project opened meanwhile.
    EXPECT_EQ(Buttons(window), (std::vector<std::string>{"A", "B", "C"}));
    ExpectCloseAsks(window, false);
}

// --- Edit button --------------------------------------------------------------------------

TEST_F(EditorDialogs, EditButtonShowsTheSelectedButtonAndOKStoresIt)
{
    const EditorWindow window = StartOn(Project);
    // Index 1 is the Setup button, whose caption and command fill the fields.
    const EditButtonWindow edit = OpenEditButton(window, 1);
    EXPECT_EQ(TextOf(edit.form), "Edit button");
    EXPECT_EQ(ClientSize(edit.form).cx, 340);
    EXPECT_EQ(ClientSize(edit.form).cy, 148);
    ExpectFixedBorder(edit.form);
    ExpectControls(edit.form, {
                                  {"GroupBox1", "Button", 8, 8, 241, 129, true, ""},
                                  {"OK", "Button", 256, 16, 75, 25, true, "&OK"},
                                  {"Cancel", "Button", 256, 48, 75, 25, true, "&Cancel"},
                              });
    // Positions inside the group box are relative to the group, not to the window.
    ExpectControls(ChildNamed(edit.form, "GroupBox1"),
                   {
                       {"Label1", "Static", 8, 16, AnyWidth, 13, true, "Button's name:"},
                       {"ButtonName", "Edit", 8, 32, 217, 21, true, "Setup"},
                       {"Label2", "Static", 8, 72, AnyWidth, 13, true, "File to launch:"},
                       {"ButtonRun", "Edit", 8, 88, 193, 21, true, "SETUP.EXE /s"},
                       {"BrowseButton", "Button", 208, 88, 17, 21, true, "\xB7\xB7\xB7"},
                   });

    // Enter does not press OK in this window.
    SetTextOf(edit.buttonName, "Install");
    // OK is not the default button here, so Enter in the name field raises no box, leaves the
    // window open and leaves the list unchanged.
    PressKeysIn(edit.buttonName, "Return");
    ExpectNoBox();
    EXPECT_TRUE(IsWindowVisible(edit.form));
    EXPECT_EQ(Buttons(window), (std::vector<std::string>{"Read me", "Setup"}));

    // Browse puts the chosen file in the field, the button changes only on OK.
    PostClick(edit.browse);
    // The dialog's title is the same one the compressed-file browse uses, although it picks a
    // program here.
    const HWND dialog = WaitFileDialog(Id());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(dialog), "Choose compressed file");
    ASSERT_TRUE(ChooseInFileDialog(dialog, "D:\\Setup\\install.exe"));
    // Choosing a file only fills the command field; the project is not touched until OK.
    EXPECT_EQ(TextOf(edit.buttonRun), "D:\\Setup\\install.exe");

    ASSERT_TRUE(Click(edit.ok));
    EXPECT_FALSE(IsWindowVisible(edit.form));
    EXPECT_EQ(Buttons(window), (std::vector<std::string>{"Read me", "Install"}));
    // After OK the list shows the new caption but nothing is selected.
    EXPECT_EQ(SendMessageA(window.buttonsList, LB_GETCURSEL, 0, 0), LB_ERR) << "the new caption is not selected";
    orbelin::ProjectData expected = Project;
    // Both the typed caption and the chosen file end up in the second button.
    expected.buttons[1] = Button("Install", "D:\\Setup\\install.exe");
    ExpectSaved(window, expected);
}

TEST_F(EditorDialogs, EditButtonRefusesAnEmptyCaptionAndCancelKeepsTheButton)
{
    const EditorWindow window = StartOn(Project);
    const EditButtonWindow edit = OpenEditButton(window, 0);
    // An empty caption is refused by OK with a box, and the window stays open for a correction.
    SetTextOf(edit.buttonName, "");
    PostClick(edit.ok);
    Answer(ButtonNameMissing, IDOK);
    EXPECT_TRUE(IsWindowVisible(edit.form));
    // A changed command followed by Cancel must leave the project unchanged, so closing does not
    // ask.
    SetTextOf(edit.buttonRun, "other.exe");
    ASSERT_TRUE(Click(edit.cancel));
    EXPECT_FALSE(IsWindowVisible(edit.form));
    ExpectCloseAsks(window, false);
}

// One OK in the Edit button window: the caption and command typed into its fields and whether the
// project then counts as unsaved.
struct ButtonEditCase {
    const char* name;
    std::string caption;
    std::string run;
    bool changed;
};

// Runs the EditorDialogs fixture once for each ButtonEditCase.
class ButtonEdits : public EditorDialogs, public ::testing::WithParamInterface<ButtonEditCase> {};

// Both fields are overwritten before OK, and closing asks only when the stored button differs from
// the first button of Project.
TEST_P(ButtonEdits, MarkTheProjectUnsavedOnlyWhenTheyChangeSomething)
{
    const EditorWindow window = StartOn(Project);
    const EditButtonWindow edit = OpenEditButton(window, 0);
    SetTextOf(edit.buttonName, GetParam().caption);
    SetTextOf(edit.buttonRun, GetParam().run);
    ASSERT_TRUE(Click(edit.ok));
    ExpectCloseAsks(window, GetParam().changed);
}

// Typing back the first button's own values counts as no change; a new caption does.
const ButtonEditCase ButtonEditCases[] = {
    {"Unchanged", "Read me", "notepad.exe README.TXT", false},
    {"CaptionChanged", "Read this", "notepad.exe README.TXT", true},
};

// Each instance is named by its case's name field, so a failure shows which case it was.
INSTANTIATE_TEST_SUITE_P(Editor, ButtonEdits, ::testing::ValuesIn(ButtonEditCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// OK with no button selected stores nothing, though the window still closes.
TEST_F(EditorDialogs, EditButtonOKWithNoButtonSelectedChangesNothing)
{
    const EditorWindow window = StartOn(Project);
    const EditButtonWindow edit = OpenEditButton(window, 0);
    // The selection is cleared after the window has opened, so at OK time there is no button to
    // write into.
    SendMessageA(window.buttonsList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetTextOf(edit.buttonName, "Nowhere");
    ASSERT_TRUE(Click(edit.ok));
    EXPECT_FALSE(IsWindowVisible(edit.form));
    EXPECT_EQ(Buttons(window), (std::vector<std::string>{"Read me", "Setup"}));
    ExpectCloseAsks(window, false);
}

// --- Edit tab ------------------------------------------------------------------------------

TEST_F(EditorDialogs, EditTabShowsItsControlsAndEveryFieldOfTheSelectedTab)
{
    // The icon file is placed before the editor starts; the tab names it relative to the start
    // folder.
    scratch.WriteFile("start\\game.ico", IconFile(0xC03030)); // the icon path is relative to the start folder
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    EXPECT_EQ(TextOf(edit.form), "Edit tab");
    // The outer size is checked here, since this window has a sizeable frame.
    EXPECT_EQ(WindowSize(edit.form).cx, 388);
    EXPECT_EQ(WindowSize(edit.form).cy, 356);
    EXPECT_TRUE(GetWindowLongA(edit.form, GWL_STYLE) & WS_THICKFRAME) << "sizeable";
    ExpectCentredOnScreen(edit.form);
    ExpectControls(edit.form, {
                                  {"Label2", "Static", 16, 8, AnyWidth, 13, true, "Tab's name"},
                                  {"TabName", "Edit", 16, 24, 241, 21, true, "Game1"},
                                  {"CompTypeGroup", "Button", 16, 56, 257, 65, true, "Compress Type"},
                                  {"CompressFileGroup", "Button", 16, 128, 257, 65, true, "Compress File"},
                                  {"GroupBox1", "Button", 16, 200, 257, 65, true, "Default new directory name"},
                                  {"IconGroup", "Button", 280, 200, 97, 65, true, "Icon"},
                                  {"OK", "Button", 288, 8, 81, 25, true, "&OK"},
                                  {"Cancel", "Button", 288, 48, 81, 25, true, "&Cancel"},
                                  {"rarc", "Static", 16, 272, AnyWidth, 13, true, AnyText},
                                  {"Label1", "Static", 16, 288, AnyWidth, 13, true, AnyText},
                                  {"Label3", "Static", 16, 304, AnyWidth, 13, true, AnyText},
                              });
    // Each of the three notice labels has to mention a trademark; their full text is not fixed.
    for (const char* notice : {"rarc", "Label1", "Label3"})
        EXPECT_NE(TextOf(ChildNamed(edit.form, notice)).find("trademark"), std::string::npos) << notice;
    // Items in the order the combo lists them; the first tab's RAR type selects the first item.
    EXPECT_EQ(ComboBoxItems(edit.compType), (std::vector<std::string>{"RAR\x99", "ACE\x99", "ZIP\x99"}));
    EXPECT_EQ(ComboBoxSelection(edit.compType), "RAR\x99");
    EXPECT_EQ(WindowSize(edit.compType).cx, 225);
    EXPECT_EQ(TextOf(edit.compFile), "GAME1.RAR");
    EXPECT_EQ(TextOf(edit.browse), "\xB7\xB7\xB7");
    EXPECT_EQ(WindowSize(edit.browse).cx, 17);
    // With no NewDir stored, the folder field shows the tab's name.
    EXPECT_EQ(TextOf(edit.newDir), "Game1") << "an empty NewDir shows the tab's name";
    // The icon panel's text is empty while a picture is shown and reads none without one.
    EXPECT_EQ(TextOf(edit.iconPanel), "");
    EXPECT_TRUE(IsWindowVisible(edit.icon));
    EXPECT_EQ(WindowSize(edit.icon).cx, 32);
    EXPECT_EQ(WindowSize(edit.icon).cy, 32);
    // OK is the default button here, so Enter in a field presses it.
    EXPECT_EQ(GetWindowLongA(edit.ok, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);

    // OK at once keeps everything but stores the shown folder name as NewDir.
    ASSERT_TRUE(Click(edit.ok));
    // OK with no edits still writes the shown folder name into NewDir, so the saved bytes differ
    // from Project.
    orbelin::ProjectData expected = Project;
    expected.tabs[0].NewDir = "Game1";
    ExpectSaved(window, expected);
}

TEST_F(EditorDialogs, EditTabStoresWhatWasChanged)
{
    const EditorWindow window = StartOn(Project);
    // Tab 1 is Tools, the ZIP tab with its own NewDir.
    const EditTabWindow edit = OpenEditTab(window, 1);
    SetTextOf(edit.tabName, "Utilities 2");
    // Item 1 is the ACE entry, as the expected tab shows.
    SendMessageA(edit.compType, CB_SETCURSEL, 1, 0);
    SetTextOf(edit.newDir, "Utils");
    SetTextOf(edit.compFile, "D:\\tools.ace");
    // Enter in the name field closes the window through the default OK button.
    PressKeysIn(edit.tabName, "Return"); // Enter presses OK here
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(edit.form); }));
    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game1", "Utilities 2", "Odd"}));
    // As with buttons, the renamed tab is not left selected.
    EXPECT_EQ(SendMessageA(window.tabList, LB_GETCURSEL, 0, 0), LB_ERR) << "the new name is not selected";
    orbelin::ProjectData expected = Project;
    expected.tabs[1] = Tab("Utilities 2", "ACE", "D:\\tools.ace", "Utils");
    ExpectSaved(window, expected);
}

TEST_F(EditorDialogs, EditTabOfANewTabShowsItsNameAndNoIcon)
{
    const EditorWindow window = StartOn(Project);
    // AddTab appends Fresh as the fourth tab, index 3, with an empty file and no icon.
    AddTab(window, "Fresh");
    const EditTabWindow edit = OpenEditTab(window, 3);
    EXPECT_EQ(TextOf(edit.tabName), "Fresh");
    // With no NewDir, the folder field shows the new name.
    EXPECT_EQ(TextOf(edit.newDir), "Fresh");
    EXPECT_EQ(TextOf(edit.compFile), "");
    // Without an icon the panel reads none and the picture control is hidden.
    EXPECT_EQ(TextOf(edit.iconPanel), "none");
    EXPECT_FALSE(IsWindowVisible(edit.icon));
}

TEST_F(EditorDialogs, ATypeNotExactlyKnownLeavesTheComboAsItWas)
{
    const EditorWindow window = StartOn(Project);
    // The lower-case type matches no item, so the combo shows its prompt text and has no
    // selection.
    EditTabWindow edit = OpenEditTab(window, 2); // "rar" in lower case, at the first showing
    EXPECT_EQ(TextOf(edit.compType), "Choose compress type:");
    EXPECT_EQ(ComboBoxSelection(edit.compType), "");
    // This OK goes through with no type selected; the stored result is checked only after the
    // later edit.
    ASSERT_TRUE(Click(edit.ok));
    // Tab 1 is ZIP, which sets the combo's selection; Cancel then changes nothing in the project.
    edit = OpenEditTab(window, 1); // ZIP
    ASSERT_TRUE(Click(edit.cancel));
    edit = OpenEditTab(window, 2);
    // Opening the rar tab again finds no match, so the combo keeps ZIP from the tab shown just
    // before.
    EXPECT_EQ(ComboBoxSelection(edit.compType), "ZIP\x99") << "kept from the tab shown before";
    ASSERT_TRUE(Click(edit.ok));
    orbelin::ProjectData expected = Project;
    // OK stores the combo's ZIP and the shown folder name Odd into the third tab.
    expected.tabs[2].CompType = "ZIP";
    expected.tabs[2].NewDir = "Odd";
    ExpectSaved(window, expected);
}

TEST_F(EditorDialogs, EditTabRefusesAnEmptyName)
{
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    SetTextOf(edit.tabName, "");
    PostClick(edit.ok);
    // The refusal box is answered with OK; the window stays open and Cancel then leaves the
    // project as it was.
    Answer(TabNameMissing, IDOK);
    EXPECT_TRUE(IsWindowVisible(edit.form));
    ASSERT_TRUE(Click(edit.cancel));
    ExpectCloseAsks(window, false);
}

TEST_F(EditorDialogs, OKWritesIntoTheTabSelectedWhenItIsPressed)
{
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    // The window is modeless, so the list's selection can change while it is open.
    ASSERT_TRUE(SelectListItem(window.tabList, 2)); // the window is modeless
    ASSERT_TRUE(Click(edit.ok));
    orbelin::ProjectData expected = Project;
    // OK writes the first tab's shown values into the tab selected at that moment. No icon file
    // was placed, so the window showed none and stores an empty icon path; the first tab itself is
    // unchanged.
    expected.tabs[2] = Tab("Game1", "RAR", "GAME1.RAR", "Game1", "");
    ExpectSaved(window, expected);
}

TEST_F(EditorDialogs, OKWithNoTabSelectedChangesNothing)
{
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 1);
    // With the selection cleared after opening, OK has no tab to write into.
    SendMessageA(window.tabList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetTextOf(edit.tabName, "Nowhere");
    ASSERT_TRUE(Click(edit.ok));
    EXPECT_FALSE(IsWindowVisible(edit.form));
    // Tab names are unchanged and closing does not ask.
    EXPECT_EQ(Tabs(window), (std::vector<std::string>{"Game1", "Tools", "Odd"}));
    ExpectCloseAsks(window, false);
}

TEST_F(EditorDialogs, ShowingTheVisibleWindowAgainDoesNotRefillIt)
{
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    // A value typed before another tab is selected.
    SetTextOf(edit.compFile, "typed.rar");
    ASSERT_TRUE(SelectListItem(window.tabList, 1));
    // Edit clicked while the window is visible: the fields are not refilled from the newly
    // selected tab, and the typed file stays.
    ASSERT_TRUE(Click(window.tabEdit));
    EXPECT_EQ(TextOf(edit.tabName), "Game1");
    EXPECT_EQ(TextOf(edit.compFile), "typed.rar");
    ASSERT_TRUE(Click(edit.cancel));
    // After Cancel hides the window, Edit fills it again from the selected tab, Tools.
    ASSERT_TRUE(Click(window.tabEdit));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(edit.form) != FALSE; }));
    EXPECT_EQ(TextOf(edit.tabName), "Tools");
    EXPECT_EQ(TextOf(edit.compFile), "\\tools.zip");
}

// --- The icon group ----------------------------------------------------------------------------

struct IconCase {
    // Names the generated test.
    const char* name;
    // Whether start\game.ico is written before the editor starts.
    bool iconFileExists;
    // The action's leading word picks load or delete, and any cancel in it picks the button that
    // closes the window.
    const char* action; // "ok", "load", "delete", "load cancel", "delete cancel"
    // Compared with the tab's IconFile in the project saved after closing.
    std::string stored; // the tab's IconFile afterwards; "{loaded}" for the loaded file
    // Whether closing asks to save; when it does not, the file must still hold Project.
    bool changed;
};

// Runs the EditorDialogs fixture once for each IconCase.
class IconGroup : public EditorDialogs, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconGroup, StoresTheIconShownWhenOKIsPressed)
{
    const IconCase& c = GetParam();
    // Without this file the first tab names an icon that does not exist.
    if (c.iconFileExists)
        scratch.WriteFile("start\\game.ico", IconFile(0xC03030));
    // The picture to load is written in every case, whether or not the case loads it.
    scratch.WriteFile("files\\new.bmp", BitmapFile(0x30A030));
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    // With the icon file present the panel text is empty and the picture shows; without it the
    // panel reads none.
    EXPECT_EQ(TextOf(edit.iconPanel), c.iconFileExists ? "" : "none");
    EXPECT_EQ(IsWindowVisible(edit.icon) != FALSE, c.iconFileExists);

    const std::string action = c.action;
    // rfind with a start of 0 only tests whether the action begins with the given word.
    if (action.rfind("load", 0) == 0) {
        PostClick(edit.loadIcon);
        const HWND dialog = WaitFileDialog(Id());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(TextOf(dialog), "Choose compressed file");
        ASSERT_TRUE(ChooseInFileDialog(dialog, Files("new.bmp")));
        // The picture control turns visible once the loaded file has been read.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(edit.icon) != FALSE; }));
        EXPECT_EQ(TextOf(edit.iconPanel), "");
    } else if (action.rfind("delete", 0) == 0) {
        ASSERT_TRUE(Click(edit.deleteIcon));
        EXPECT_EQ(TextOf(edit.iconPanel), "none");
        EXPECT_FALSE(IsWindowVisible(edit.icon));
    }
    // The load cancel and delete cancel cases close with Cancel; every other case closes with OK.
    const bool cancel = action.find("cancel") != std::string::npos;
    ASSERT_TRUE(Click(cancel ? edit.cancel : edit.ok));

    orbelin::ProjectData expected = Project;
    // Only OK stores the shown folder name, as in the other Edit tab tests.
    if (!cancel)
        expected.tabs[0].NewDir = "Game1";
    // For LoadedIconIsStored the expected path is the full path of files\new.bmp, as chosen in the
    // dialog.
    expected.tabs[0].IconFile = c.stored == "{loaded}" ? Files("new.bmp") : c.stored;
    // Yes writes the project, so the file then shows what OK stored; without a prompt it must
    // still hold Project.
    AskToClose(window);
    if (c.changed) {
        Answer(SavePrompt, IDYES);
        ExpectEnded();
        ExpectProjectFile(file, expected);
    } else {
        ExpectEnded();
        ExpectProjectFile(file, Project);
    }
}

// ExistingIconKeptByOK also stores NewDir through OK, yet counts as unchanged, so that OK alone
// does not mark the project unsaved. A missing icon file opens as none, and OK then stores an
// empty path as a change.
const IconCase IconCases[] = {
    {"ExistingIconKeptByOK", true, "ok", "game.ico", false},
    {"MissingIconFileOpensAsNoneAndOKStoresNone", false, "ok", "", true},
    {"LoadedIconIsStored", true, "load", "{loaded}", true},
    {"DeletedIconIsStoredAsNone", true, "delete", "", true},
    {"CancelAfterLoadKeepsTheIcon", true, "load cancel", "game.ico", false},
    {"CancelAfterDeleteKeepsTheIcon", true, "delete cancel", "game.ico", false},
};

INSTANTIATE_TEST_SUITE_P(Editor, IconGroup, ::testing::ValuesIn(IconCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(EditorDialogs, APictureThatCannotBeLoadedIsReportedAndTheIconStays)
{
    scratch.WriteFile("start\\game.ico", IconFile(0xC03030));
    // A file whose bytes are no picture, so loading it fails.
    scratch.WriteFile("files\\broken.bmp", "not a picture");
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    PostClick(edit.loadIcon);
    Choose(Files("broken.bmp"));
    // The failure is reported in an error box with the editor's caption.
    const HWND box = WaitMessageBox(Id());
    ASSERT_TRUE(box) << "no error box";
    const auto shown = ReadMessageBox(box);
    EXPECT_EQ(shown.caption, "Extract Editor");
    EXPECT_EQ(shown.icon, BoxIcon::Error);
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    ASSERT_TRUE(Click(edit.ok));
    orbelin::ProjectData expected = Project;
    expected.tabs[0].NewDir = "Game1";
    // After the failed load the old icon path is still stored; only NewDir changes through OK.
    ExpectSaved(window, expected); // IconPath kept its value
}

// --- Dialogs that cannot get lost --------------------------------------------------------

// True when a lies above b among the top-level windows.
bool IsAbove(HWND a, HWND b)
{
    // Walks down the z-order from a; finding b below it means a lies above b. If b is a itself or
    // above it, the walk ends with false.
    for (HWND below = GetWindow(a, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == b)
            return true;
    return false;
}

TEST_F(EditorDialogs, DialogsBelongToTheMainWindowAndStayInFrontOfIt)
{
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    // Owned windows stay in front of their owner, which is what the z-order check below relies on.
    EXPECT_EQ(GetWindow(edit.form, GW_OWNER), window.form);
    // The main window brought to the front, as a click on it does.
    SetForegroundWindow(window.form);
    // Both calls, as a click on the main window would bring it to the front.
    BringWindowToTop(window.form);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window.form; }));
    EXPECT_TRUE(IsWindowVisible(edit.form));
    // The Edit tab window is still above the main window after the main window came to the front.
    EXPECT_TRUE(IsAbove(edit.form, window.form)) << "the Edit tab window went behind the main window";
    // Each of the editor's other dialogs has the main window as its owner too.
    for (const char* dialog :
         {"TTabAddForm", "TButtonAddForm", "TEditButtonForm", "TExportForm", "TFindingsForm", "TAboutForm"})
        EXPECT_EQ(GetWindow(WaitTopWindow(Id(), dialog, false), GW_OWNER), window.form) << dialog;
}

// Asked when an action would close an Edit tab window holding changes not yet applied; Yes
// discards them and No cancels the action.
const ExpectedBox DiscardEditTab{"Extract Editor",
                                 "The changes in the Edit tab window are not applied yet.\nDiscard them?",
                                 BoxIcon::Question,
                                 {IDYES, IDNO}};

// New, with the Edit tab window open: unchanged, it closes; changed, it asks, and No keeps the
// project and the window's changes.
TEST_F(EditorDialogs, NewClosesAnUnchangedDialogAndAsksAboutAChangedOne)
{
    const EditorWindow window = StartOn(Project);
    EditTabWindow edit = OpenEditTab(window, 0);
    // New with an unchanged Edit tab window clears the project and hides the window without a box.
    PressNew(window);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).empty(); }));
    ExpectNoBox();
    EXPECT_FALSE(IsWindowVisible(edit.form));

    // The project is reopened from its file, so the next steps start from Project again.
    PressOpen(window);
    Choose(file);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).size() == 3; }));
    edit = OpenEditTab(window, 1);
    SetTextOf(edit.compFile, "Changed.zip");
    PressNew(window);
    // No cancels New: the project, the window and the typed file all stay.
    Answer(DiscardEditTab, IDNO);
    EXPECT_EQ(Tabs(window).size(), 3u) << "New went ahead";
    EXPECT_TRUE(IsWindowVisible(edit.form));
    EXPECT_EQ(TextOf(edit.compFile), "Changed.zip");
    // OK then stores the edit in the project it was made for.
    ASSERT_TRUE(Click(edit.ok));
    orbelin::ProjectData expected = Project;
    expected.tabs[1].CompFile = "Changed.zip";
    ExpectSaved(window, expected);

    edit = OpenEditTab(window, 1);
    SetTextOf(edit.compFile, "Dropped.zip");
    PressNew(window);
    // Yes discards the change; New clears the project and hides the window, and the empty new
    // project closes without asking.
    Answer(DiscardEditTab, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).empty(); }));
    EXPECT_FALSE(IsWindowVisible(edit.form));
    ExpectCloseAsks(window, false);
}

// Deleting the tab a changed Edit tab window works on asks first; Yes deletes it and closes the window.
TEST_F(EditorDialogs, DeletingTheEditedTabAsksAboutTheChanges)
{
    const EditorWindow window = StartOn(Project);
    const EditTabWindow edit = OpenEditTab(window, 0);
    SetTextOf(edit.tabName, "Renamed");
    // Tab 0 is selected again before each delete, since the delete applies to the selected tab.
    ASSERT_TRUE(SelectListItem(window.tabList, 0));
    PostClick(window.tabDelete);
    // No keeps the tab and the open window with its rename.
    Answer(DiscardEditTab, IDNO);
    EXPECT_EQ(Tabs(window).size(), 3u);
    EXPECT_TRUE(IsWindowVisible(edit.form));
    ASSERT_TRUE(SelectListItem(window.tabList, 0));
    PostClick(window.tabDelete);
    // Yes deletes the tab and hides the window; the deletion leaves the project unsaved.
    Answer(DiscardEditTab, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return Tabs(window).size() == 2; }));
    EXPECT_FALSE(IsWindowVisible(edit.form));
    ExpectCloseAsks(window, true);
}

// --- File dialogs -------------------------------------------------------------------------

// The dialog a click or a key opened: its title and the descriptions of its filter.
void ExpectFileDialog(DWORD processId, const std::string& title, const std::vector<std::string>& types)
{
    // Control id of the file-type combo in the system's file dialogs.
    constexpr int FileTypeBoxId = 0x470; // cmb1 of the system's file dialogs
    const HWND dialog = WaitFileDialog(processId);
    ASSERT_TRUE(dialog) << "no " << title << " dialog";
    EXPECT_EQ(TextOf(dialog), title);
    // Compares the filter descriptions in the order the dialog lists them.
    EXPECT_EQ(ComboBoxItems(GetDlgItem(dialog, FileTypeBoxId)), types);
    // The dialog is cancelled so the next action can open another one.
    ASSERT_TRUE(CancelFileDialog(dialog));
}

TEST_F(EditorDialogs, EveryFileDialogHasItsTitleAndFilter)
{
    const EditorWindow window = StartOn(Project);
    PressOpen(window);
    // Open ends its filter with All files and Save As with Any file.
    ExpectFileDialog(Id(), "Open", {"Orbelin saved data", "All files (*.*)"});
    PressSaveAs(window);
    ExpectFileDialog(Id(), "Save As", {"Orbelin saved data", "Any file (*.*)"});

    const EditTabWindow editTab = OpenEditTab(window, 0);
    PostClick(editTab.browse);
    // The archive browse lists the combined archive filter first, then each type on its own.
    ExpectFileDialog(Id(), "Choose compressed file",
                     {"Compressed archives (RAR, ACE, ZIP)", "ZIP archive", "ACE archive", "RAR archive",
                      "All files (*.*)"});
    PostClick(editTab.loadIcon);
    // The icon load dialog keeps the same title but filters only images; Cancel then closes the
    // Edit tab window before the Edit button window is opened.
    ExpectFileDialog(Id(), "Choose compressed file", {"Supported images", "Icon files", "Bitmap pictures"});
    ASSERT_TRUE(Click(editTab.cancel));

    const EditButtonWindow editButton = OpenEditButton(window, 0);
    PostClick(editButton.browse);
    // The Edit button browse offers programs and all files.
    ExpectFileDialog(Id(), "Choose compressed file", {"Executable files", "All files (*.*)"});
}

} // namespace
} // namespace e2e
