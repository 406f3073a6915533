#pragma once
// The editor's main window and the one project it holds: tabs and extra buttons in two
// lists, the default folder, the file it was opened from or saved to, and whether it has
// changed since.
#include <string>
#include <vector>

#include "Button.h"
#include "Edit.h"
#include "FileDialog.h"
#include "Form.h"
#include "Label.h"
#include "ListBox.h"
#include "Menu.h"
#include "Panel.h"
#include "ProjectData.h"

class TMainForm : public winui::Form {
public:
    TMainForm();

    // The document, as the dialogs, the test run and the export work on it. Positions
    // count from 0, as in the lists.
    orbelin::ProjectData Project() const;
    int SelectedTab() const; // -1: none
    int TabCount() const;
    const orbelin::ListType& Tab(int position) const;
    void AppendTab(const std::string& name);
    // Stores the tab and shows its name in its place in the list, unselected.
    void ChangeTab(int position, const orbelin::ListType& tab);
    int SelectedButton() const; // -1: none
    int ButtonCount() const;
    const orbelin::ExtraButton& Button(int position) const;
    void AppendButton(const std::string& name);
    void ChangeButton(int position, const orbelin::ExtraButton& button);

    void TestClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(winui::CloseAction& action) override;

private:
    void New1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Export1Click();
    void Exit1Click();
    void AboutClick();
    void AddTabClick();
    void TabEditClick();
    void Delete();
    void TabMoveupClick();
    void TabMovedownClick();
    void DefaultDirChange();
    void ButtonAddClick();
    void ButtonEditClick();
    void ButtonDeleteClick();
    void ButtonMoveUpClick();
    void ButtonMoveDownClick();

    bool AskSaveChanges();
    void OpenProjectFile(const std::string& path);
    // False when the user cancelled the save dialog.
    bool Save();
    bool SaveAs();
    void WriteProjectFile(const std::string& path);
    void ShowProject(const orbelin::ProjectData& project);
    template <class Entry>
    void MoveSelected(winui::ListBox& list, std::vector<Entry>& entries, int step);
    template <class Entry>
    void DeleteSelected(winui::ListBox& list, std::vector<Entry>& entries);

    winui::GroupBox TabGroup;
    winui::Button AddTab;
    winui::Button TabMoveup;
    winui::Button TabMovedown;
    winui::Button TabEdit;
    winui::Button TabDelete;
    winui::Label Label1;
    winui::Edit DefaultDir;
    winui::ListBox TabList;
    winui::GroupBox ButtonsGroup;
    winui::Button ButtonAdd;
    winui::Button ButtonMoveUp;
    winui::Button ButtonMoveDown;
    winui::Button ButtonEdit;
    winui::Button ButtonDelete;
    winui::ListBox ButtonsList;
    winui::Button Exit;
    winui::Button About;
    winui::Button Test;

    winui::MenuBar MainMenu1;
    winui::MenuItem File1;
    winui::MenuItem New1;
    winui::MenuItem Open1;
    winui::MenuItem Save1;
    winui::MenuItem Saveas1;
    winui::MenuItem Export1;
    winui::MenuItem Exit1;
    winui::MenuItem Help1;
    winui::MenuItem About1;

    winui::FileDialog OpenDialog1{.filter = "Orbelin saved data|*.obq|All files (*.*)|*.*", .defaultExtension = "obq"};
    winui::FileDialog SaveDialog1{.filter = "Orbelin saved data|*.OBQ|Any file (*.*)|*.*", .defaultExtension = "obq"};

    // tabs_[p] and buttons_[p] belong to the list entries at position p.
    std::vector<orbelin::ListType> tabs_;
    std::vector<orbelin::ExtraButton> buttons_;
    std::string CurrentFile;
    bool Saved = true;
};
