/*
 * Shows the findings of the check before export in a two-column list, file and finding, and waits
 * modally for the user's answer. ExportDespite clears the list, adds one row per finding, resets
 * exportAnyway_ and returns it after ShowModal. Only Export anyway sets the flag, so Cancel,
 * Escape or the close box all return false.
 */
#include "findings.h"

#include "FormFont.h"

TFindingsForm::TFindingsForm()
    : Form({.className = "TFindingsForm",
            .caption = "Check before export",
            .width = 460,
            .height = 249,
            .font = ClassicFont})
{
    Intro.Create({this, "Intro", 8, 8, "The CD made from this project will not work as it should:"});
    Findings.Create({this, "Findings", 8, 28, 444, 180});
    Findings.AddColumn("File", 150);
    Findings.AddColumn("Finding", 290);
    ExportAnyway.Create({this, "ExportAnyway", 290, 216, 81, 25, "Export &anyway"}, [this] { ExportAnywayClick(); });
    Cancel.Create({this, "Cancel", 377, 216, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    // Nothing is written unless the user chooses so.
    SetDefaultButton(Cancel);
    SetCancelButton(Cancel);
    SetTabOrder({&Findings, &ExportAnyway, &Cancel});
}

bool TFindingsForm::ExportDespite(const std::vector<orbelin::Finding>& findings)
{
    Findings.Clear();
    for (const orbelin::Finding& finding : findings)
        Findings.AddRow({finding.file, finding.text});
    // The form is reused for each export, so without this reset an earlier Export anyway would
    // carry over into the next answer.
    exportAnyway_ = false;
    ShowModal();
    return exportAnyway_;
}

void TFindingsForm::ExportAnywayClick()
{
    exportAnyway_ = true;
    Hide();
}

void TFindingsForm::CancelClick() { Hide(); }
