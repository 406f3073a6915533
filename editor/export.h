#pragma once
// The Export extractor window: the CD root is chosen here, and Export writes the CD layout
// of the editor's document into it, after the check before export, and then, when a file is
// named for it, the CD root's disc image.
#include <memory>
#include <optional>
#include <string>

#include "Button.h"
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
#include "WinFileSystem.h"

class TExportForm : public winui::Form {
public:
    explicit TExportForm(ProjectEditor& editor);

protected:
    void FormShow() override;

private:
    void ExportClick();
    void TestClick();
    void CancelClick();
    void BrowseImageClick();
    void ImageTimer();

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

    winui::FileDialog SaveImage{.title = "Save the disc image as",
                                .filter = "Disc images (*.iso)|*.iso|All files (*.*)|*.*",
                                .defaultExtension = "iso"};

    ProjectEditor& editor_;
    winui::WinFileSystem files_;
    std::string filledLabel_; // the label last filled in from the project's name
    std::unique_ptr<ImageWriting> writing_;
    winui::Timer imageTimer_;
};
