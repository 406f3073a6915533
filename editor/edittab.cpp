/*
 * The Edit tab window shows every field of the tab selected in the main window and writes them
 * back through the editor's ChangeTab. The CompType combo lists orbelin::ArchiveTypes in table
 * order, so a combo index and a table index are the same thing. FormShow selects an item by index,
 * and SelectedCompType maps an index back to a type. OK starts from a copy of the stored tab, so
 * any tab field this window does not show keeps its value. Shown() snapshots in filled_ let LetGo
 * ask before dropping unsaved edits.
 */
#include "edittab.h"

#include <iterator>

#include "Files.h"
#include "FormFont.h"
#include "Init.h"
#include "Message.h"
#include "WinPath.h"

namespace {

// The items of CompType are orbelin::ArchiveTypes in their order; nullptr when none is selected.
const char* SelectedCompType(const winui::ComboBox& combo)
{
    // An index of -1 (nothing selected) or one past the table yields nullptr, and callers then
    // keep the type they had. For example, with three types, index 3 gives nullptr.
    const int item = combo.SelectedIndex();
    return item >= 0 && item < static_cast<int>(std::size(orbelin::ArchiveTypes)) ? orbelin::ArchiveTypes[item].compType
                                                                                  : nullptr;
}

} // namespace

TTabEditForm::TTabEditForm(ProjectEditor& editor)
    : Form({.className = "TTabEditForm",
            .caption = "Edit tab",
            .width = 388,
            .height = 356,
            .size = winui::FormSize::Outer,
            .border = winui::Border::Sizeable,
            .font = ClassicFont}),
      editor_(editor)
{
    Label2.Create({this, "Label2", 16, 8, "Tab's name"});
    TabName.Create({this, "TabName", 16, 24, 241, 21, "TabName"});
    CompTypeGroup.Create({this, "CompTypeGroup", 16, 56, 257, 65, "Compress Type"});
    CompType.Create({&CompTypeGroup, "CompType", 16, 32, 225, 21, "Choose compress type:"}, winui::ComboKind::DropDown);
    CompType.SetItemHeight(13);
    // The items are added in table order, which both Select in FormShow and SelectedCompType
    // depend on.
    for (const orbelin::ArchiveType& type : orbelin::ArchiveTypes)
        CompType.Add(std::string(type.compType) + "\x99");
    CompressFileGroup.Create({this, "CompressFileGroup", 16, 128, 257, 65, "Compress File"});
    CompFile.Create({&CompressFileGroup, "CompFile", 16, 32, 201, 21, "CompFile"});
    Button1.Create({&CompressFileGroup, "Button1", 224, 32, 17, 21, "\xB7\xB7\xB7"}, [this] { Button1Click(); });
    GroupBox1.Create({this, "GroupBox1", 16, 200, 257, 65, "Default new directory name"});
    NewDir.Create({&GroupBox1, "NewDir", 16, 32, 225, 21, "Default Dir"});
    IconGroup.Create({this, "IconGroup", 280, 200, 97, 65, "Icon"});
    IconPanel.Create({&IconGroup, "IconPanel", 7, 23, 34, 34, "none"});
    // The picture sits inside IconPanel, so while it is hidden the panel's own text shows in its
    // place.
    Icon.Create(winui::ControlArgs{&IconPanel, "Icon", 1, 1, 32, 32}.Hidden());
    LoadIcon.Create({&IconGroup, "LoadIcon", 48, 24, 41, 17, "Load"}, [this] { LoadIconClick(); });
    Delete.Create({&IconGroup, "Delete", 48, 40, 41, 17, "Delete"}, [this] { DeleteClick(); });
    OK.Create({this, "OK", 288, 8, 81, 25, "&OK"}, [this] { OKClick(); });
    Cancel.Create({this, "Cancel", 288, 48, 81, 25, "&Cancel"}, [this] { CancelClick(); });
    rarc.Create({this, "rarc", 16, 272, "RAR is a trademark of Eugene Roshal / win.rar GmbH."});
    Label1.Create({this, "Label1", 16, 288, "ACE is a trademark of e-merge GmbH."});
    Label3.Create({this, "Label3", 16, 304, "ZIP and PKUNZIP are trademarks of PKWARE, Inc."});
    SetDefaultButton(OK);
    SetTabOrder({&OK, &Cancel, &CompTypeGroup, &CompressFileGroup, &TabName, &GroupBox1, &IconGroup});
    CompressFileGroup.SetTabOrder({&CompFile, &Button1});
    IconGroup.SetTabOrder({&IconPanel, &LoadIcon, &Delete});
}

void TTabEditForm::FormShow()
{
    // CompFile is cleared first, so that with no tab selected it shows empty while the other
    // fields keep their old text.
    CompFile.SetText("");
    const int selected = editor_.SelectedTab();
    if (selected < 0) {
        filled_ = Shown();
        return;
    }
    const orbelin::ListType& tab = editor_.Document().Tab(selected);
    // The icon path is resolved against StartFolder. A file that cannot be opened is shown as no
    // icon and IconPath is cleared, so OK then stores no icon.
    if (!tab.IconFile.empty() && os::CanOpenFile(orbelin::ResolveFrom(StartFolder(), tab.IconFile))) {
        IconPanel.SetText("");
        Icon.LoadFrom(StartFolder(), tab.IconFile);
        Icon.SetVisible(true);
        IconPath = tab.IconFile;
    } else {
        ShowNoIcon();
    }
    TabName.SetText(tab.TabName);
    NewDir.SetText(orbelin::NewFolderOf(tab));
    // The type's enum value is used as the combo index. For an unknown type, CompressionOf gives
    // nothing and the combo keeps its previous selection.
    if (const auto type = orbelin::CompressionOf(tab.CompType))
        CompType.Select(static_cast<int>(*type));
    CompFile.SetText(tab.CompFile);
    filled_ = Shown();
}

std::vector<std::string> TTabEditForm::Shown() const
{
    // IconPath stands in for the picture here, so loading or deleting an icon counts as a change.
    return {TabName.Text(), CompType.Text(), CompFile.Text(), NewDir.Text(), IconPath};
}

bool TTabEditForm::LetGo(ProjectChange change)
{
    // A button deletion leaves the selected tab in place, so the window stays open. Any other
    // change closes it, asking only when the fields were edited.
    return change == ProjectChange::ButtonDeleted || CloseUnlessKept(*this, Shown() != filled_);
}

void TTabEditForm::OKClick()
{
    if (TabName.Text().empty()) {
        winui::ShowMessage("You must enter tab name", "Error", winui::MessageIcon::Error);
        return;
    }
    const int selected = editor_.SelectedTab();
    if (selected >= 0) {
        // The tab is copied from the document so that fields not on this window carry over
        // unchanged into ChangeTab.
        orbelin::ListType tab = editor_.Document().Tab(selected);
        tab.CompFile = CompFile.Text();
        tab.NewDir = NewDir.Text();
        // With no type selected, the tab keeps its stored CompType.
        if (const char* type = SelectedCompType(CompType))
            tab.CompType = type;
        tab.IconFile = IconPath;
        tab.TabName = TabName.Text();
        editor_.ChangeTab(selected, tab);
    }
    Hide();
}

void TTabEditForm::CancelClick() { Hide(); }

void TTabEditForm::Button1Click()
{
    // The browse dialog's default extension follows the chosen type. With none chosen, it keeps
    // the last one set.
    if (const char* type = SelectedCompType(CompType))
        Browse.defaultExtension = type;
    if (winui::ShowOpenDialog(Browse))
        CompFile.SetText(Browse.fileName);
}

void TTabEditForm::LoadIconClick()
{
    if (!winui::ShowOpenDialog(OpenIcon))
        return;
    IconPanel.SetText("");
    Icon.Load(OpenIcon.fileName); // a picture that cannot be loaded stops here
    Icon.SetVisible(true);
    IconPath = OpenIcon.fileName;
}

void TTabEditForm::DeleteClick() { ShowNoIcon(); }

void TTabEditForm::ShowNoIcon()
{
    IconPanel.SetText("none");
    Icon.SetVisible(false);
    IconPath.clear();
}
