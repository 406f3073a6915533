#pragma once
// The findings of the check before export: what will not work on the CD, before anything is
// written. Export anyway writes the layout all the same; Cancel writes nothing.
#include <vector>

#include "Button.h"
#include "ExportCheck.h"
#include "Form.h"
#include "Label.h"
#include "ListView.h"

class TFindingsForm : public winui::Form {
public:
    TFindingsForm();

    // Shows the findings until the user answers; true for Export anyway.
    bool ExportDespite(const std::vector<orbelin::Finding>& findings);

private:
    void ExportAnywayClick();
    void CancelClick();

    winui::Label Intro;
    winui::ListView Findings;
    winui::Button ExportAnyway;
    winui::Button Cancel;

    bool exportAnyway_ = false;
};
