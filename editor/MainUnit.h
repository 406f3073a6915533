#pragma once
// The editor's main window: it shows the one document, tabs and extra buttons in two
// lists and the default folder, and turns the document's answers into boxes.
#include <string>
#include <vector>

#include "Button.h"
#include "DocumentDialog.h"
#include "Edit.h"
#include "FileDialog.h"
#include "FileDropForm.h"
#include "Label.h"
#include "ListBox.h"
#include "Menu.h"
#include "Panel.h"
#include "ProjectDocument.h"
#include "ProjectEditor.h"
#include "WinFileSystem.h"

class TMainForm : public winui::FileDropForm, public ProjectEditor {
public:
    TMainForm();

    const orbelin::ProjectDocument& Document() const override { return document_; }
    int SelectedTab() const override;
    int SelectedButton() const override;
    orbelin::AppendRefusal AppendTab(const std::string& name) override;
    void ChangeTab(int position, const orbelin::ListType& tab) override;
    orbelin::AppendRefusal AppendButton(const std::string& name) override;
    void ChangeButton(int position, const orbelin::ExtraButton& button) override;
    void TestRun() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(winui::CloseAction& action) override;
    void FormDropFiles(const std::vector<std::string>& paths) override;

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
    void TestClick();

    bool AskSaveChanges();
    // Each dialog that works on the project closes before the change, or asks; false when
    // the user keeps a dialog's changes, and the change must not happen.
    bool LetDialogsGo(ProjectChange change);
    void OpenProjectFile(const std::string& path);
    void AddDroppedArchives(const std::vector<std::string>& paths);
    // False when the user cancelled the save dialog.
    bool Save();
    bool SaveAs();
    void ShowProject();
    // Shows in the list what the document did to its entries: a move to `to` (from when
    // nothing moved).
    static void ShowMove(winui::ListBox& list, int from, int to);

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

    // Its tabs and buttons are the list entries at the same positions.
    orbelin::ProjectDocument document_;
    os::WinFileSystem files_;
};
