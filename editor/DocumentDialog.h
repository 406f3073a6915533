#pragma once
// The dialogs that work on the project: before what one works on goes (the project is
// replaced, the entry deleted), it closes, and asks first when it holds changes not applied
// yet, so that an edit never lands in another project and is never dropped without a word.
#include "Form.h"

enum class ProjectChange { Replaced, TabDeleted, ButtonDeleted };

class DocumentDialog {
public:
    // True when the dialog is closed or not concerned; false when the user keeps its changes,
    // and the change must not happen.
    virtual bool LetGo(ProjectChange change) = 0;

protected:
    ~DocumentDialog() = default;
};

// Closes the form unless it holds changes the user keeps; a form with changes asks, and one
// whose changes are kept comes to the front. True when the form is closed.
bool CloseUnlessKept(winui::Form& form, bool changed);
