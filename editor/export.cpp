#include "export.h"

#include "Export.h"
#include "Files.h"
#include "Init.h"
#include "MainUnit.h"
#include "Message.h"

using winui::MessageAnswer;
using winui::MessageButtons;
using winui::MessageIcon;
using winui::ShowMessage;

namespace {

// The export's file operations, as the system does them.
class SystemFiles : public orbelin::ExportFiles {
public:
    std::string Join(const std::string& folder, const std::string& name) const override
    {
        return folder + "\\" + name;
    }
    bool Exists(const std::string& path) override { return winui::FileExists(path); }
    void MakeCurrent(const std::string& folder) override { winui::SetCurrentFolder(folder); }
    int CreateFolder(const std::string& path) override { return winui::CreateFolder(path); }
    int RemoveFolder(const std::string& path) override { return winui::RemoveFolder(path); }
    int Delete(const std::string& path) override { return winui::RemoveFile(path); }
    int Copy(const std::string& from, const std::string& to, bool failIfExists) override
    {
        return winui::CopyFileTo(from, to, failIfExists ? winui::IfExists::Fail : winui::IfExists::Overwrite);
    }
    int Rename(const std::string& from, const std::string& to) override { return winui::RenameFile(from, to); }
};

} // namespace

TExportForm::TExportForm()
    : Form({.className = "TExportForm",
            .caption = "Export extractor",
            .width = 349,
            .height = 243,
            .position = POINT{255, 92}})
{
    Export.Create({this, 264, 16, 75, 25, "&Export"}, [this] { ExportClick(); });
    Test.Create({this, 264, 48, 75, 25, "&Test"}, [this] { TestClick(); });
    Cancel.Create({this, 264, 80, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    GroupBox1.Create({this, 8, 8, 249, 225, "CD root directory (Before the recording)"});
    CDRoot.Create({&GroupBox1, 8, 48, 225, 169});
    Drive.Create({&GroupBox1, 8, 24, 225, 19}, CDRoot);
    SetTabOrder({&Export, &Test, &Cancel, &GroupBox1});
    GroupBox1.SetTabOrder({&CDRoot, &Drive});
}

void TExportForm::ExportClick()
{
    SystemFiles files;
    const auto keepOutsideLink = [this](const std::string&) {
        if (ShowMessage("Some links will not work on other computers.\n\rDo you wish continue export?", "Error",
                        MessageIcon::None, MessageButtons::YesNoCancel) == MessageAnswer::Yes)
            return true;
        Hide();
        return false;
    };
    const orbelin::ExportResult result = orbelin::ExportCdLayout(FindForm<TMainForm>().Project(), CDRoot.Folder(),
                                                                 BaseDir(), files, keepOutsideLink);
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

void TExportForm::TestClick() { FindForm<TMainForm>().TestClick(); }

void TExportForm::CancelClick() { Hide(); }
