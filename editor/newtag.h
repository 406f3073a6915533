#pragma once
// The Add tag window: the name of a new tab, appended to the project by OK.
#include "Button.h"
#include "Edit.h"
#include "Form.h"
#include "Label.h"
#include "ProjectEditor.h"

class TTabAddForm : public winui::Form {
public:
    explicit TTabAddForm(ProjectEditor& editor);

    winui::Edit NewTag; // emptied by the main window before every showing

private:
    void NewTagOKClick();
    void NewTagCancelClick();

    winui::Label Label1;
    winui::Button NewTagOK;
    winui::Button NewTagCancel;

    ProjectEditor& editor_;
};
