#pragma once
// The Edit button window: caption and file to launch of the extra button selected in the
// main window.
#include <string>
#include <vector>

#include "Button.h"
#include "DocumentDialog.h"
#include "Edit.h"
#include "FileDialog.h"
#include "Form.h"
#include "Label.h"
#include "Panel.h"
#include "ProjectEditor.h"

class TEditButtonForm : public winui::Form, public DocumentDialog {
public:
    explicit TEditButtonForm(ProjectEditor& editor);

    // OK writes into the button selected at that moment, and a deletion leaves none selected.
    bool LetGo(ProjectChange change) override;

protected:
    void FormShow() override;

private:
    void OKClick();
    void CancelClick();
    void BrowseButtonClick();
    // What the window shows, to tell whether the user changed it since it was filled.
    std::vector<std::string> Shown() const;

    winui::GroupBox GroupBox1;
    winui::Label Label1;
    winui::Edit ButtonName;
    winui::Label Label2;
    winui::Edit ButtonRun;
    winui::Button BrowseButton;
    winui::Button OK;
    winui::Button Cancel;

    winui::FileDialog Browse{.title = "Choose compressed file",
                             .filter = "Executable files|*.exe;*.bat;*.com|All files (*.*)|*.*"};

    std::vector<std::string> filled_; // Shown() when the window was filled
    ProjectEditor& editor_;
};
