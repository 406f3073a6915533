/*
 * Builds the editor's main window and keeps its two list boxes in step with document_, the project
 * model. Additions go to document_ first, and a list shows an item only once the document has
 * accepted it, so list positions match document positions. Replacing the project and deleting an
 * entry first ask every project dialog to let go through LetDialogsGo. Replacing the project then
 * also asks whether to save unsaved changes, so neither a pending edit nor unsaved work is dropped
 * silently. Projects come from the menu, the first command-line parameter or a shell drop, and
 * Test starts the prepared command line as a new process.
 */
#include "MainUnit.h"

#include <algorithm>

#include "ArchiveTab.h"
#include "CommandLine.h"
#include "Files.h"
#include "FormFont.h"
#include "Init.h"
#include "Message.h"
#include "Process.h"
#include "WideFiles.h"
#include "WinPath.h"
#include "about.h"
#include "editbutton.h"
#include "edittab.h"
#include "export.h"
#include "newbutton.h"
#include "newtag.h"

using winui::MessageAnswer;
using winui::MessageButtons;
using winui::MessageIcon;
using winui::ShowMessage;

namespace {

void ShowNothingToEdit() { ShowMessage("You got nothing to edit", "Error", MessageIcon::Error); }

} // namespace

// Each control gets its parent, its name, its position and size, and a click handler where it has
// one. The SetTabOrder calls set the keyboard order within each container separately.
TMainForm::TMainForm()
    : FileDropForm({.className = "TMainForm",
                    .caption = "Orbelin Editor by Thandry",
                    .width = 467,
                    .height = 258,
                    .size = winui::FormSize::Outer,
                    .border = winui::Border::ToolWindow,
                    .font = ClassicFont})
{
    TabGroup.Create({this, "TabGroup", 8, 0, 217, 201, "Tabs"});
    AddTab.Create({&TabGroup, "AddTab", 32, 120, 75, 25, "Add"}, [this] { AddTabClick(); });
    TabMoveup.Create({&TabGroup, "TabMoveup", 136, 16, 73, 25, "Move Up"}, [this] { TabMoveupClick(); });
    TabMovedown.Create({&TabGroup, "TabMovedown", 136, 48, 73, 25, "Move Down"}, [this] { TabMovedownClick(); });
    TabEdit.Create({&TabGroup, "TabEdit", 136, 80, 75, 25, "Edit"}, [this] { TabEditClick(); });
    TabDelete.Create({&TabGroup, "TabDelete", 136, 112, 75, 25, "Delete"}, [this] { Delete(); });
    Label1.Create({&TabGroup, "Label1", 8, 152, "Default dir to extract to:"});
    DefaultDir.Create({&TabGroup, "DefaultDir", 8, 168, 201, 21}, [this] { DefaultDirChange(); });
    TabList.Create({this, "TabList", 16, 16, 121, 97});
    TabList.SetItemHeight(13);
    ButtonsGroup.Create({this, "ButtonsGroup", 232, 0, 217, 161, "Extra buttons"});
    ButtonAdd.Create({&ButtonsGroup, "ButtonAdd", 32, 120, 75, 25, "Add"}, [this] { ButtonAddClick(); });
    ButtonMoveUp.Create({&ButtonsGroup, "ButtonMoveUp", 136, 16, 73, 25, "Move Up"}, [this] { ButtonMoveUpClick(); });
    ButtonMoveDown.Create({&ButtonsGroup, "ButtonMoveDown", 136, 48, 73, 25, "Move Down"},
                          [this] { ButtonMoveDownClick(); });
    ButtonEdit.Create({&ButtonsGroup, "ButtonEdit", 136, 80, 75, 25, "Edit"}, [this] { ButtonEditClick(); });
    ButtonDelete.Create({&ButtonsGroup, "ButtonDelete", 136, 120, 75, 25, "Delete"}, [this] { ButtonDeleteClick(); });
    ButtonsList.Create({&ButtonsGroup, "ButtonsList", 8, 16, 121, 97});
    ButtonsList.SetItemHeight(13);
    Exit.Create({this, "Exit", 384, 176, 67, 25, "E&xit"}, [this] { Exit1Click(); });
    About.Create({this, "About", 312, 176, 67, 25, "&About"}, [this] { AboutClick(); });
    Test.Create({this, "Test", 232, 176, 73, 25, "&Test"}, [this] { TestClick(); });
    SetTabOrder({&TabGroup, &TabList, &ButtonsGroup, &Exit, &About, &Test});
    TabGroup.SetTabOrder({&AddTab, &TabMoveup, &TabMovedown, &TabEdit, &TabDelete, &DefaultDir});
    ButtonsGroup.SetTabOrder({&ButtonAdd, &ButtonMoveUp, &ButtonMoveDown, &ButtonEdit, &ButtonDelete, &ButtonsList});

    MainMenu1.Create(*this);
    File1.Create(MainMenu1, "&File");
    New1.Create(File1, {.caption = "&New", .shortcut = winui::Ctrl('N')}, [this] { New1Click(); });
    Open1.Create(File1, {.caption = "&Open", .shortcut = winui::Ctrl('O')}, [this] { Open1Click(); });
    // F2 saves and Ctrl+F2 opens Save as.
    Save1.Create(File1, {.caption = "&Save", .shortcut = winui::Key(VK_F2)}, [this] { Save1Click(); });
    Saveas1.Create(File1, {.caption = "Save &as...", .shortcut = winui::Ctrl(VK_F2)}, [this] { Saveas1Click(); });
    Export1.Create(File1,
                   {.caption = "&Export",
                    .shortcut = winui::Ctrl('E'),
                    .hint = "Click here to export the extractor for using in a CD"},
                   [this] { Export1Click(); });
    Exit1.Create(File1, {.caption = "E&xit"}, [this] { Exit1Click(); });
    Help1.Create(MainMenu1, "&Help");
    About1.Create(Help1, {.caption = "&About"}, [this] { AboutClick(); });
}

// --- The document and the lists that show it --------------------------------------------

int TMainForm::SelectedTab() const { return TabList.SelectedIndex(); }

int TMainForm::SelectedButton() const { return ButtonsList.SelectedIndex(); }

// The list gains the name only when the document accepts it, and the refusal goes back to the
// caller to report.
orbelin::AppendRefusal TMainForm::AppendTab(const std::string& name)
{
    const orbelin::AppendRefusal refusal = document_.AppendTab(name);
    if (refusal == orbelin::AppendRefusal::None)
        TabList.Add(name);
    return refusal;
}

// The document takes the whole tab, while the list shows only its name, at the same position.
void TMainForm::ChangeTab(int position, const orbelin::ListType& tab)
{
    document_.ChangeTab(position, tab);
    winui::RedrawSuspension suspension(TabList);
    TabList.Replace(position, tab.TabName);
}

orbelin::AppendRefusal TMainForm::AppendButton(const std::string& name)
{
    const orbelin::AppendRefusal refusal = document_.AppendButton(name);
    if (refusal == orbelin::AppendRefusal::None)
        ButtonsList.Add(name);
    return refusal;
}

void TMainForm::ChangeButton(int position, const orbelin::ExtraButton& button)
{
    document_.ChangeButton(position, button);
    winui::RedrawSuspension suspension(ButtonsList);
    ButtonsList.Replace(position, button.ButtonName);
}

// Rebuilds both lists from scratch in the document's order, so after New or Open every list
// position matches the document again.
void TMainForm::ShowProject()
{
    const orbelin::ProjectData& project = document_.Project();
    {
        winui::RedrawSuspension suspension(TabList);
        TabList.Clear();
        for (const auto& tab : project.tabs)
            TabList.Add(tab.TabName);
    }
    {
        winui::RedrawSuspension suspension(ButtonsList);
        ButtonsList.Clear();
        for (const auto& button : project.buttons)
            ButtonsList.Add(button.ButtonName);
    }
    DefaultDir.SetText(project.DefaultDir);
}

// from is where the item was, and to is where the document's move left it. When the two are equal
// nothing moved, and the list stays as it is. Otherwise the two rows swap and the selection
// follows the item.
void TMainForm::ShowMove(winui::ListBox& list, int from, int to)
{
    if (to == from)
        return;
    list.Exchange(from, to);
    list.Select(to);
}

// --- Start, files and closing --------------------------------------------------------------

void TMainForm::FormCreate() { ShowProject(); }

// Only the first parameter is opened, and it goes through the same checks as File, Open.
void TMainForm::FormShow()
{
    const auto params = orbelin::CommandLineParams(os::CommandLine());
    if (!params.empty())
        OpenProjectFile(params.front());
}

// Files dropped from the shell: a project opens as File, Open opens it; archives become tabs.
// A project among other files is refused: opening it would take away the tabs just added.
void TMainForm::FormDropFiles(const std::vector<std::string>& paths)
{
    // The extension is compared ignoring ASCII case, so both A.OBQ and a.obq count as projects.
    const auto projects = std::count_if(paths.begin(), paths.end(), [](const std::string& path) {
        return orbelin::SameIgnoringAsciiCase(orbelin::ExtensionOf(path), ".obq");
    });
    if (projects > 0 && paths.size() > 1) {
        ShowMessage("Drop a project file (.obq) alone to open it, or archives to add them as tabs.", "Error",
                    MessageIcon::Error);
        return;
    }
    if (projects > 0)
        OpenProjectFile(paths.front());
    else
        AddDroppedArchives(paths);
}

// Each archive becomes a tab, in the order of the drop, named after its file and typed by its
// content; the files that make none are named in one box. The later volumes of a set whose
// first volume is dropped with them go with it.
void TMainForm::AddDroppedArchives(const std::vector<std::string>& paths)
{
    // Tests whether a path is among the dropped ones, ignoring ASCII case.
    const auto dropped = [&](const std::string& path) {
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& other) { return orbelin::SameIgnoringAsciiCase(other, path); });
    };
    std::string refused;
    bool full = false;
    for (const std::string& path : paths) {
        // The tab is decided from the path together with the file's first SignatureSize bytes,
        // which are read through its full wide path.
        const orbelin::ArchiveTab made =
            orbelin::TabForArchive(path, os::FirstBytes(os::FullPath(os::Widened(path)), orbelin::SignatureSize));
        if (!made.firstVolume.empty() && dropped(made.firstVolume))
            continue;
        // The refusal reasons are gathered one per line and shown together in one box after the
        // loop.
        if (!made.tab) {
            refused += (refused.empty() ? "" : "\n") + made.refusal;
            continue;
        }
        // Once there is no room left, the loop stops, since every later file would be refused in
        // the same way.
        if (AppendTab(made.tab->TabName) == orbelin::AppendRefusal::NoRoom) {
            full = true;
            break;
        }
        // The new tab is the last one, so TabCount() - 1 is its position. ChangeTab then fills in
        // what TabForArchive found beyond the name.
        ChangeTab(document_.TabCount() - 1, *made.tab);
    }
    if (!refused.empty())
        ShowMessage(refused, "Error", MessageIcon::Error);
    if (full)
        ShowMessage(orbelin::NoRoomForTabText(), "Error", MessageIcon::Error);
}

// Setting None keeps the window open when the user cancels the save question or cancels Save as.
void TMainForm::FormClose(winui::CloseAction& action)
{
    if (!AskSaveChanges())
        action = winui::CloseAction::None;
}

// Asks the four dialogs in order and stops at the first one that keeps its changes. Dialogs later
// in the list are then not asked, while those before it may already be closed.
bool TMainForm::LetDialogsGo(ProjectChange change)
{
    DocumentDialog* const dialogs[] = {&FindForm<TTabAddForm>(), &FindForm<TTabEditForm>(), &FindForm<TButtonAddForm>(),
                                       &FindForm<TEditButtonForm>()};
    for (DocumentDialog* dialog : dialogs)
        if (!dialog->LetGo(change))
            return false;
    return true;
}

// True means the caller may go on: the project was saved, the user chose No, or nothing was
// unsaved.
bool TMainForm::AskSaveChanges()
{
    if (document_.Saved())
        return true;
    switch (ShowMessage("File has changed\n\rDo you wish to save the file?", "Warring", MessageIcon::Question,
                        MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // A cancelled Save as keeps the changes, so New, Open or closing must not go on.
        return Save();
    case MessageAnswer::No: return true;
    default: return false;
    }
}

void TMainForm::New1Click()
{
    // The dialogs are asked before the save question, so the user settles a dialog's unapplied
    // changes before deciding about the project.
    if (!LetDialogsGo(ProjectChange::Replaced) || !AskSaveChanges())
        return;
    document_.New();
    ShowProject();
}

void TMainForm::Open1Click()
{
    // The file is chosen first, and OpenProjectFile then asks the dialogs and about saving.
    if (winui::ShowOpenDialog(OpenDialog1))
        OpenProjectFile(OpenDialog1.fileName);
}

void TMainForm::OpenProjectFile(const std::string& path)
{
    if (!LetDialogsGo(ProjectChange::Replaced) || !AskSaveChanges())
        return;
    document_.Open(files_, path);
    ShowProject();
}

void TMainForm::Save1Click() { Save(); }

void TMainForm::Saveas1Click() { SaveAs(); }

// A document without a file name goes through Save as. The result is false only when that dialog
// is cancelled.
bool TMainForm::Save()
{
    if (document_.NeedsName())
        return SaveAs();
    document_.Save(files_);
    return true;
}

bool TMainForm::SaveAs()
{
    // The save dialog comes back until the user picks a new name or agrees to overwrite an
    // existing file. Cancelling returns false and saves nothing.
    for (;;) {
        if (!winui::ShowSaveDialog(SaveDialog1))
            return false;
        if (!os::FileExists(SaveDialog1.fileName))
            break;
        if (ShowMessage("This file already exist\n\rDo you wish to overwrite it?", "Error", MessageIcon::Error,
                        MessageButtons::YesNo) == MessageAnswer::Yes)
            break;
    }
    document_.SaveAs(files_, SaveDialog1.fileName);
    return true;
}

void TMainForm::Exit1Click() { Close(); }

void TMainForm::Export1Click() { FindForm<TExportForm>().Show(); }

void TMainForm::AboutClick() { FindForm<TAboutForm>().Show(); }

// Every edit of the text goes straight into the document.
void TMainForm::DefaultDirChange() { document_.SetDefaultDir(DefaultDir.Text()); }

// --- Tabs and extra buttons ------------------------------------------------------------

void TMainForm::AddTabClick()
{
    auto& addTag = FindForm<TTabAddForm>();
    // The name box is cleared, so the add form opens empty each time.
    addTag.NewTag.SetText("");
    addTag.Show();
}

void TMainForm::TabEditClick()
{
    // The edit form opens only when there is at least one tab.
    if (document_.TabCount() == 0)
        ShowNothingToEdit();
    else
        FindForm<TTabEditForm>().Show();
}

void TMainForm::Delete()
{
    const int selected = TabList.SelectedIndex();
    // With nothing selected the index is -1, and the method does nothing. The dialogs must let go
    // first, since one of them may be editing the entry that is about to go.
    if (selected < 0 || !LetDialogsGo(ProjectChange::TabDeleted))
        return;
    document_.DeleteTab(selected);
    TabList.Delete(selected);
}

void TMainForm::TabMoveupClick()
{
    const int from = TabList.SelectedIndex();
    ShowMove(TabList, from, document_.MoveTab(from, -1));
}

void TMainForm::TabMovedownClick()
{
    const int from = TabList.SelectedIndex();
    ShowMove(TabList, from, document_.MoveTab(from, +1));
}

void TMainForm::ButtonAddClick()
{
    // Unlike AddTabClick, which leaves the room check to AppendTab, this refuses before the form
    // opens.
    if (!document_.HasRoomForButton()) {
        ShowMessage("No more room", "Error", MessageIcon::Error);
        return;
    }
    auto& createButton = FindForm<TButtonAddForm>();
    createButton.NewName.SetText("");
    createButton.Show();
}

void TMainForm::ButtonEditClick()
{
    if (document_.ButtonCount() == 0)
        ShowNothingToEdit();
    else
        FindForm<TEditButtonForm>().Show();
}

void TMainForm::ButtonDeleteClick()
{
    const int selected = ButtonsList.SelectedIndex();
    // As in Delete, the dialogs let go before the document drops the button, and the list follows
    // so positions stay matched.
    if (selected < 0 || !LetDialogsGo(ProjectChange::ButtonDeleted))
        return;
    document_.DeleteButton(selected);
    ButtonsList.Delete(selected);
}

void TMainForm::ButtonMoveUpClick()
{
    const int from = ButtonsList.SelectedIndex();
    ShowMove(ButtonsList, from, document_.MoveButton(from, -1));
}

void TMainForm::ButtonMoveDownClick()
{
    const int from = ButtonsList.SelectedIndex();
    ShowMove(ButtonsList, from, document_.MoveButton(from, +1));
}

// --- Test run --------------------------------------------------------------------------

void TMainForm::TestClick() { TestRun(); }

void TMainForm::TestRun()
{
    // When the extractor is missing, the message is shown and no process is started.
    const orbelin::TestRun run = document_.PrepareTestRun(files_, BaseDir());
    if (run.extractorMissing)
        ShowMessage("EXTRACT.EXE not found!", "Fatal Error", MessageIcon::Error);
    else
        os::StartProgram(run.commandLine);
}
