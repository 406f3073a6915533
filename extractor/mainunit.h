#pragma once
// The extractor's one working window: a tab per archive, the folder to extract to,
// Install and the extra buttons.
#include <array>
#include <string>
#include <vector>

#include "Button.h"
#include "DataFile.h"
#include "FolderControls.h"
#include "Font.h"
#include "Form.h"
#include "Label.h"
#include "Picture.h"
#include "TabControl.h"

class TMainForm : public winui::Form, private orbelin::DataFileReceiver {
public:
    TMainForm();

protected:
    void FormCreate() override;

private:
    void MainTabChange();
    void InstallClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void ExitClick();
    void AboutClick();

    // What the data file reader hands over, applied to the window at once.
    void TakeTab(const orbelin::ListType& tab) override;
    void TakeButton(const orbelin::ExtraButton& button) override;
    void TakeDefaultDir(const std::string& value) override;

    const orbelin::ListType* SelectedTab() const;
    void ShowTabIcon(const orbelin::ListType& tab);
    void RunExtraButton(int index);

    winui::Font InstalltoFont{"Arial", 21};
    winui::TabControl MainTab;
    winui::Picture Icon;
    winui::Label Installto;
    winui::DriveComboBox Drive;
    winui::DirectoryListBox Directory;
    winui::Button Button1;
    winui::Button Button2;
    winui::Button Button3;
    winui::Button Install;
    winui::Button Exit;
    winui::Button About;
    winui::Label Notice;

    std::vector<orbelin::ListType> tabs_; // in file order; tab position p is tabs_[p]
    std::array<std::string, orbelin::MaxButtons> commands_;
    int buttonCount_ = 0;
    POINT installtoDesign_{};
};
