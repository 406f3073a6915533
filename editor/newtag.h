#pragma once
// The Add tag window: the name of a new tab, appended to the project by OK.
#include "Button.h"
#include "DocumentDialog.h"
#include "Edit.h"
#include "Form.h"
#include "Label.h"
#include "ProjectEditor.h"

class TTabAddForm : public winui::Form, public DocumentDialog {
public:
    explicit TTabAddForm(ProjectEditor& editor);

    // A name typed is an edit of the project it would be appended to.
    bool LetGo(ProjectChange change) override;

    winui::Edit NewTag; // emptied by the main window before every showing

private:
    void NewTagOKClick();
    void NewTagCancelClick();

    winui::Label Label1;
    winui::Button NewTagOK;
    winui::Button NewTagCancel;

    ProjectEditor& editor_;
};
