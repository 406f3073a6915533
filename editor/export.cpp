#include "export.h"

#include "CdLayout.h"
#include "FormFont.h"
#include "Init.h"
#include "Message.h"

using winui::MessageAnswer;
using winui::MessageButtons;
using winui::MessageIcon;
using winui::ShowMessage;

TExportForm::TExportForm(ProjectEditor& editor)
    : Form({.className = "TExportForm",
            .caption = "Export extractor",
            .width = 349,
            .height = 243,
            .position = POINT{255, 92},
            .font = ClassicFont}),
      editor_(editor)
{
    Export.Create({this, "Export", 264, 16, 75, 25, "&Export"}, [this] { ExportClick(); });
    Test.Create({this, "Test", 264, 48, 75, 25, "&Test"}, [this] { TestClick(); });
    Cancel.Create({this, "Cancel", 264, 80, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    GroupBox1.Create({this, "GroupBox1", 8, 8, 249, 225, "CD root directory (Before the recording)"});
    CDRoot.Create({&GroupBox1, "CDRoot", 8, 48, 225, 169});
    Drive.Create({&GroupBox1, "Drive", 8, 24, 225, 19}, CDRoot);
    SetTabOrder({&Export, &Test, &Cancel, &GroupBox1});
    GroupBox1.SetTabOrder({&CDRoot, &Drive});
}

void TExportForm::ExportClick()
{
    const auto keepOutsideLink = [this](const std::string&) {
        if (ShowMessage("Some links will not work on other computers.\n\rDo you wish continue export?", "Error",
                        MessageIcon::None, MessageButtons::YesNoCancel) == MessageAnswer::Yes)
            return true;
        Hide();
        return false;
    };
    const orbelin::ExportResult result =
        editor_.Document().Export(files_, CDRoot.Folder(), BaseDir(), keepOutsideLink);
    switch (result.outcome) {
    case orbelin::ExportOutcome::ExtractorMissing:
        ShowMessage("EXTRACT.EXE not found!", "Fatal Error", MessageIcon::Error);
        return;
    case orbelin::ExportOutcome::Done:
        ShowMessage("Export done successfully", "Done", MessageIcon::Information);
        break;
    case orbelin::ExportOutcome::Cancelled:
        ShowMessage("Error happened during exporting", "Error", MessageIcon::Error);
        break;
    case orbelin::ExportOutcome::FilesMissing:
        // The layout stands as written, but without these it cannot work as a CD.
        ShowMessage(orbelin::MissingFilesMessage(result.missing), "Error", MessageIcon::Warning);
        break;
    }
    Hide();
}

void TExportForm::TestClick() { editor_.TestRun(); }

void TExportForm::CancelClick() { Hide(); }
