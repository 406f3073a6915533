#pragma once
// The Edit tab window: every field of the tab selected in the main window.
#include <string>
#include <vector>

#include "Button.h"
#include "ComboBox.h"
#include "DocumentDialog.h"
#include "Edit.h"
#include "FileDialog.h"
#include "Form.h"
#include "Label.h"
#include "Panel.h"
#include "Picture.h"
#include "ProjectEditor.h"

class TTabEditForm : public winui::Form, public DocumentDialog {
public:
    explicit TTabEditForm(ProjectEditor& editor);

    // OK writes into the tab selected at that moment, and a deletion leaves none selected.
    bool LetGo(ProjectChange change) override;

protected:
    void FormShow() override;

private:
    void OKClick();
    void CancelClick();
    void Button1Click();
    void LoadIconClick();
    void DeleteClick();

    void ShowNoIcon();
    // What the window shows, to tell whether the user changed it since it was filled.
    std::vector<std::string> Shown() const;

    winui::Label Label2;
    winui::Edit TabName;
    winui::GroupBox CompTypeGroup;
    winui::ComboBox CompType;
    winui::GroupBox CompressFileGroup;
    winui::Edit CompFile;
    winui::Button Button1;
    winui::GroupBox GroupBox1;
    winui::Edit NewDir;
    winui::GroupBox IconGroup;
    winui::Panel IconPanel;
    winui::Picture Icon;
    winui::Button LoadIcon;
    winui::Button Delete;
    winui::Button OK;
    winui::Button Cancel;
    winui::Label rarc;
    winui::Label Label1;
    winui::Label Label3;

    winui::FileDialog Browse{
        .title = "Choose compressed file",
        .filter = "Compressed archives (RAR, ACE, ZIP)|*.zip;*.ace;*.rar|ZIP archive|*.zip|ACE archive|*.ace|"
                  "RAR archive|*.rar|All files (*.*)|*.*"};
    winui::FileDialog OpenIcon{.title = "Choose compressed file",
                               .filter = "Supported images|*.bmp;*.ico|Icon files|*.ico|Bitmap pictures|*.bmp"};

    // The picture the icon group shows; empty when it shows none.
    std::string IconPath;
    std::vector<std::string> filled_; // Shown() when the window was filled
    ProjectEditor& editor_;
};
