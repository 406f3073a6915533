#pragma once
// The Export extractor window: the CD root is chosen here, and Export writes the CD layout
// of the editor's document into it, after the check before export, and then, when a file is
// named for it, the CD root's disc image.
#include <memory>
#include <optional>
#include <string>

#include "ArchiveCheck.h"
#include "ArchiveChecking.h"
#include "Button.h"
#include "CheckBox.h"
#include "Edit.h"
#include "FileDialog.h"
#include "FolderControls.h"
#include "Form.h"
#include "ImageWriting.h"
#include "Label.h"
#include "Panel.h"
#include "ProgressBar.h"
#include "ProjectEditor.h"
#include "Timer.h"
#include "VolumeFiles.h"
#include "WinFileSystem.h"

class TExportForm : public winui::Form {
public:
    explicit TExportForm(ProjectEditor& editor);

protected:
    void FormShow() override;
    void FormClose(winui::CloseAction& action) override;

private:
    void ExportClick();
    void TestClick();
    void CancelClick();
    void BrowseImageClick();
    void ImageTimer();
    void CheckProgressChange(const orbelin::CheckProgress& step);

    // The image the fields ask for, nothing when its file is empty; throws Error for fields
    // that cannot make one.
    std::optional<orbelin::IsoRequest> ImageRequest() const;
    void StartImage(const orbelin::IsoRequest& request);
    void FinishImage();

    winui::Button Export;
    winui::Button Test;
    winui::Button Cancel;
    winui::GroupBox GroupBox1;
    winui::DirectoryListBox CDRoot;
    winui::DriveComboBox Drive;
    winui::GroupBox ImageGroup;
    winui::Label Label1;
    winui::Edit ImageFile;
    winui::Button BrowseImage;
    winui::Label Label2;
    winui::Edit VolumeLabel;
    winui::ProgressBar ImageProgress;
    winui::GroupBox CheckGroup;
    winui::CheckBox TestArchives;
    winui::Label CheckArchive;
    winui::ProgressBar CheckProgress;

    winui::FileDialog SaveImage{.title = "Save the disc image as",
                                .filter = "Disc images (*.iso)|*.iso|All files (*.*)|*.*",
                                .defaultExtension = "iso"};

    ProjectEditor& editor_;
    os::WinFileSystem files_;
    orbelin::ArchiveReaderCheck archives_{VolumeFiles, DecodeStoredName, ShownName};
    ArchiveChecking* checking_ = nullptr; // while an export runs: its reading of the archives
    std::string filledLabel_;             // the label last filled in from the project's name
    std::unique_ptr<ImageWriting> writing_;
    winui::Timer imageTimer_;
};
