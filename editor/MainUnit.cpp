#include "MainUnit.h"

#include <utility>

#include "DataFile.h"
#include "Files.h"
#include "Init.h"
#include "LaunchRules.h"
#include "Message.h"
#include "PlatformFiles.h"
#include "Process.h"
#include "Stamp.h"
#include "WriteReplacing.h"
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

TMainForm::TMainForm()
    : Form({.className = "TMainForm",
            .caption = "Orbelin Editor by Thandry",
            .width = 467,
            .height = 258,
            .size = winui::FormSize::Outer,
            .border = winui::Border::ToolWindow})
{
    TabGroup.Create({this, 8, 0, 217, 201, "Tabs"});
    AddTab.Create({&TabGroup, 32, 120, 75, 25, "Add"}, [this] { AddTabClick(); });
    TabMoveup.Create({&TabGroup, 136, 16, 73, 25, "Move Up"}, [this] { TabMoveupClick(); });
    TabMovedown.Create({&TabGroup, 136, 48, 73, 25, "Move Down"}, [this] { TabMovedownClick(); });
    TabEdit.Create({&TabGroup, 136, 80, 75, 25, "Edit"}, [this] { TabEditClick(); });
    TabDelete.Create({&TabGroup, 136, 112, 75, 25, "Delete"}, [this] { Delete(); });
    Label1.Create({&TabGroup, 8, 152, 110, 13, "Default dir to extract to:"});
    DefaultDir.Create({&TabGroup, 8, 168, 201, 21}, [this] { DefaultDirChange(); });
    TabList.Create({this, 16, 16, 121, 97});
    TabList.SetItemHeight(13);
    ButtonsGroup.Create({this, 232, 0, 217, 161, "Extra buttons"});
    ButtonAdd.Create({&ButtonsGroup, 32, 120, 75, 25, "Add"}, [this] { ButtonAddClick(); });
    ButtonMoveUp.Create({&ButtonsGroup, 136, 16, 73, 25, "Move Up"}, [this] { ButtonMoveUpClick(); });
    ButtonMoveDown.Create({&ButtonsGroup, 136, 48, 73, 25, "Move Down"}, [this] { ButtonMoveDownClick(); });
    ButtonEdit.Create({&ButtonsGroup, 136, 80, 75, 25, "Edit"}, [this] { ButtonEditClick(); });
    ButtonDelete.Create({&ButtonsGroup, 136, 120, 75, 25, "Delete"}, [this] { ButtonDeleteClick(); });
    ButtonsList.Create({&ButtonsGroup, 8, 16, 121, 97});
    ButtonsList.SetItemHeight(13);
    Exit.Create({this, 384, 176, 67, 25, "E&xit"}, [this] { Exit1Click(); });
    About.Create({this, 312, 176, 67, 25, "&About"}, [this] { AboutClick(); });
    Test.Create({this, 232, 176, 73, 25, "&Test"}, [this] { TestClick(); });
    SetTabOrder({&TabGroup, &TabList, &ButtonsGroup, &Exit, &About, &Test});
    TabGroup.SetTabOrder({&AddTab, &TabMoveup, &TabMovedown, &TabEdit, &TabDelete, &DefaultDir});
    ButtonsGroup.SetTabOrder({&ButtonAdd, &ButtonMoveUp, &ButtonMoveDown, &ButtonEdit, &ButtonDelete, &ButtonsList});

    MainMenu1.Create(*this);
    File1.Create(MainMenu1, "&File");
    New1.Create(File1, {.caption = "&New", .shortcut = winui::Ctrl('N')}, [this] { New1Click(); });
    Open1.Create(File1, {.caption = "&Open", .shortcut = winui::Ctrl('O')}, [this] { Open1Click(); });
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

// --- The document ----------------------------------------------------------------------

orbelin::ProjectData TMainForm::Project() const { return {tabs_, buttons_, DefaultDir.Text()}; }

int TMainForm::SelectedTab() const { return TabList.SelectedIndex(); }
int TMainForm::TabCount() const { return static_cast<int>(tabs_.size()); }
const orbelin::ListType& TMainForm::Tab(int position) const { return tabs_.at(static_cast<std::size_t>(position)); }

void TMainForm::AppendTab(const std::string& name)
{
    Saved = false;
    orbelin::ListType tab;
    tab.TabName = name;
    tabs_.push_back(tab);
    TabList.Add(name);
}

void TMainForm::ChangeTab(int position, const orbelin::ListType& tab)
{
    // An edit is a change like any other: closing afterwards asks to save it. A new folder
    // named as the tab is the same as none (the window shows the name for none).
    const auto named = [](orbelin::ListType entry) {
        if (entry.NewDir == entry.TabName)
            entry.NewDir.clear();
        return entry;
    };
    if (named(tab) != named(Tab(position)))
        Saved = false;
    tabs_.at(static_cast<std::size_t>(position)) = tab;
    winui::RedrawSuspension suspension(TabList);
    TabList.Replace(position, tab.TabName);
}

int TMainForm::SelectedButton() const { return ButtonsList.SelectedIndex(); }
int TMainForm::ButtonCount() const { return static_cast<int>(buttons_.size()); }

const orbelin::ExtraButton& TMainForm::Button(int position) const
{
    return buttons_.at(static_cast<std::size_t>(position));
}

void TMainForm::AppendButton(const std::string& name)
{
    Saved = false;
    orbelin::ExtraButton button;
    button.ButtonName = name;
    buttons_.push_back(button);
    ButtonsList.Add(name);
}

void TMainForm::ChangeButton(int position, const orbelin::ExtraButton& button)
{
    if (button != Button(position))
        Saved = false;
    buttons_.at(static_cast<std::size_t>(position)) = button;
    winui::RedrawSuspension suspension(ButtonsList);
    ButtonsList.Replace(position, button.ButtonName);
}

void TMainForm::ShowProject(const orbelin::ProjectData& project)
{
    tabs_ = project.tabs;
    buttons_ = project.buttons;
    {
        winui::RedrawSuspension suspension(TabList);
        TabList.Clear();
        for (const auto& tab : tabs_)
            TabList.Add(tab.TabName);
    }
    {
        winui::RedrawSuspension suspension(ButtonsList);
        ButtonsList.Clear();
        for (const auto& button : buttons_)
            ButtonsList.Add(button.ButtonName);
    }
    DefaultDir.SetText(project.DefaultDir);
}

// --- Start, files and closing --------------------------------------------------------------

void TMainForm::FormCreate()
{
    ShowProject({});
    CurrentFile.clear();
    Saved = true;
}

void TMainForm::FormShow()
{
    Saved = true;
    const auto params = orbelin::CommandLineParams(winui::CommandLine());
    if (!params.empty())
        OpenProjectFile(params.front());
}

void TMainForm::FormClose(winui::CloseAction& action)
{
    if (!AskSaveChanges())
        action = winui::CloseAction::None;
}

bool TMainForm::AskSaveChanges()
{
    if (Saved)
        return true;
    switch (ShowMessage("File has changed\n\rDo you wish to save the file?", "Warring", MessageIcon::Question,
                        MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // A cancelled Save as keeps the changes, so New, Open or closing must not go on.
        return Save();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::New1Click()
{
    if (!AskSaveChanges())
        return;
    ShowProject({});
    CurrentFile.clear();
    Saved = true;
}

void TMainForm::Open1Click()
{
    if (winui::ShowOpenDialog(OpenDialog1))
        OpenProjectFile(OpenDialog1.fileName);
}

void TMainForm::OpenProjectFile(const std::string& path)
{
    if (!AskSaveChanges())
        return;
    // Read whole before anything is shown: a file that fails halfway leaves the window
    // with the project it had, which Save would otherwise write over the file.
    ShowProject(orbelin::ReadProjectFile(path));
    CurrentFile = path;
    Saved = true;
}

void TMainForm::Save1Click() { Save(); }

void TMainForm::Saveas1Click() { SaveAs(); }

bool TMainForm::Save()
{
    if (CurrentFile.empty())
        return SaveAs();
    WriteProjectFile(CurrentFile);
    return true;
}

bool TMainForm::SaveAs()
{
    for (;;) {
        if (!winui::ShowSaveDialog(SaveDialog1))
            return false;
        if (!winui::FileExists(SaveDialog1.fileName))
            break;
        if (ShowMessage("This file already exist\n\rDo you wish to overwrite it?", "Error", MessageIcon::Error,
                        MessageButtons::YesNo) == MessageAnswer::Yes)
            break;
    }
    CurrentFile = SaveDialog1.fileName;
    WriteProjectFile(CurrentFile);
    return true;
}

void TMainForm::WriteProjectFile(const std::string& path)
{
    const orbelin::ProjectData project = Project();
    PlatformFiles files;
    orbelin::WriteReplacing(files, path, [&project](const std::string& newFile) { orbelin::WriteDataFile(newFile, project); });
    Saved = true;
}

void TMainForm::Exit1Click() { Close(); }

void TMainForm::Export1Click() { FindForm<TExportForm>().Show(); }

void TMainForm::AboutClick() { FindForm<TAboutForm>().Show(); }

void TMainForm::DefaultDirChange() { Saved = false; }

// --- Tabs and extra buttons ------------------------------------------------------------

// A move that moves nothing (the first entry up, the last down, none selected) changes
// nothing; one that exchanges two different entries is a change to save.
template <class Entry>
void TMainForm::MoveSelected(winui::ListBox& list, std::vector<Entry>& entries, int step)
{
    const int from = list.SelectedIndex();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= list.Count())
        return;
    auto& moved = entries.at(static_cast<std::size_t>(from));
    auto& other = entries.at(static_cast<std::size_t>(to));
    if (moved != other)
        Saved = false;
    std::swap(moved, other);
    list.Exchange(from, to);
    list.Select(to);
}

template <class Entry>
void TMainForm::DeleteSelected(winui::ListBox& list, std::vector<Entry>& entries)
{
    const int selected = list.SelectedIndex();
    if (selected < 0)
        return;
    list.Delete(selected);
    entries.erase(entries.begin() + selected);
    Saved = false;
}

void TMainForm::AddTabClick()
{
    auto& addTag = FindForm<TTabAddForm>();
    addTag.NewTag.SetText("");
    addTag.Show();
}

void TMainForm::TabEditClick()
{
    if (TabList.Count() == 0)
        ShowNothingToEdit();
    else
        FindForm<TTabEditForm>().Show();
}

void TMainForm::Delete() { DeleteSelected(TabList, tabs_); }

void TMainForm::TabMoveupClick() { MoveSelected(TabList, tabs_, -1); }

void TMainForm::TabMovedownClick() { MoveSelected(TabList, tabs_, +1); }

void TMainForm::ButtonAddClick()
{
    if (ButtonsList.Count() >= orbelin::MaxButtons) {
        ShowMessage("No more room", "Error", MessageIcon::Error);
        return;
    }
    auto& createButton = FindForm<TButtonAddForm>();
    createButton.NewName.SetText("");
    createButton.Show();
}

void TMainForm::ButtonEditClick()
{
    if (ButtonsList.Count() == 0)
        ShowNothingToEdit();
    else
        FindForm<TEditButtonForm>().Show();
}

void TMainForm::ButtonDeleteClick() { DeleteSelected(ButtonsList, buttons_); }

void TMainForm::ButtonMoveUpClick() { MoveSelected(ButtonsList, buttons_, -1); }

void TMainForm::ButtonMoveDownClick() { MoveSelected(ButtonsList, buttons_, +1); }

// --- Test run --------------------------------------------------------------------------

void TMainForm::TestClick()
{
    const std::string base = BaseDir();
    const std::string extractor = base + "\\extract.exe";
    const std::string testCopy = base + "\\extract.lol";
    const std::string dataFile = base + "\\temp.tmp";
    if (!winui::FileExists(extractor)) {
        ShowMessage("EXTRACT.EXE not found!", "Fatal Error", MessageIcon::Error);
        return;
    }
    // temp.tmp is no project file: writing it leaves unsaved changes unsaved.
    orbelin::WriteDataFile(dataFile, Project());
    winui::RemoveFile(testCopy);
    winui::CopyFileTo(extractor, testCopy, winui::IfExists::Fail);
    orbelin::StampExtractor(testCopy, orbelin::CalcDataFileChecksum(dataFile));
    winui::StartProgram(orbelin::TestRunCommandLine(base));
}
