#pragma once
// The Edit button window: caption and file to launch of the extra button selected in the
// main window.
#include "Button.h"
#include "Edit.h"
#include "FileDialog.h"
#include "Form.h"
#include "Label.h"
#include "Panel.h"
#include "ProjectEditor.h"

class TEditButtonForm : public winui::Form {
public:
    explicit TEditButtonForm(ProjectEditor& editor);

protected:
    void FormShow() override;

private:
    void OKClick();
    void CancelClick();
    void BrowseButtonClick();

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

    ProjectEditor& editor_;
};
