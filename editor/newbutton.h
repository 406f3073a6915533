#pragma once
// The Create extra button window: the caption of a new extra button, appended by OK.
#include "Button.h"
#include "DocumentDialog.h"
#include "Edit.h"
#include "Form.h"
#include "Label.h"
#include "ProjectEditor.h"

class TButtonAddForm : public winui::Form, public DocumentDialog {
public:
    explicit TButtonAddForm(ProjectEditor& editor);

    // A caption typed is an edit of the project it would be appended to.
    bool LetGo(ProjectChange change) override;

    winui::Edit NewName; // emptied by the main window before every showing

private:
    void OKClick();
    void CancelClick();

    winui::Label Label1;
    winui::Button OK;
    winui::Button Cancel;

    ProjectEditor& editor_;
};
