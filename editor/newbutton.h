#pragma once
// The Create extra button window: the caption of a new extra button, appended by OK.
#include "Button.h"
#include "Edit.h"
#include "Form.h"
#include "Label.h"
#include "ProjectEditor.h"

class TButtonAddForm : public winui::Form {
public:
    explicit TButtonAddForm(ProjectEditor& editor);

    winui::Edit NewName; // emptied by the main window before every showing

private:
    void OKClick();
    void CancelClick();

    winui::Label Label1;
    winui::Button OK;
    winui::Button Cancel;

    ProjectEditor& editor_;
};
