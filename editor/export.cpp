#include "export.h"

#include <cstdlib>

#include "CdLayout.h"
#include "DiscImage.h"
#include "ErrorBox.h"
#include "FormFont.h"
#include "Init.h"
#include "Message.h"
#include "WinPath.h"
#include "findings.h"

using winui::MessageAnswer;
using winui::MessageButtons;
using winui::MessageIcon;
using winui::ShowMessage;

namespace {

// Often enough to look smooth, seldom enough never to slow the image.
constexpr int ProgressInterval = 50;

void ShowExportDone() { ShowMessage("Export done successfully", "Done", MessageIcon::Information); }

// Controls that take no input while it lives.
class Stilled {
public:
    Stilled(std::initializer_list<winui::Window*> controls) : controls_(controls)
    {
        for (winui::Window* control : controls_)
            control->SetEnabled(false);
    }
    ~Stilled()
    {
        for (winui::Window* control : controls_)
            control->SetEnabled(true);
    }
    Stilled(const Stilled&) = delete;
    Stilled& operator=(const Stilled&) = delete;

private:
    std::vector<winui::Window*> controls_;
};

// Makes current point at an export's reading of the archives while it lives.
class Running {
public:
    Running(ArchiveChecking*& current, ArchiveChecking& checking) : current_(current) { current_ = &checking; }
    ~Running() { current_ = nullptr; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    ArchiveChecking*& current_;
};

} // namespace

TExportForm::TExportForm(ProjectEditor& editor)
    : Form({.className = "TExportForm",
            .caption = "Export extractor",
            .width = 349,
            .height = 408,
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
    ImageGroup.Create({this, "ImageGroup", 8, 240, 333, 74, "Disc image (none while its file is empty)"});
    Label1.Create({&ImageGroup, "Label1", 8, 20, "File:"});
    ImageFile.Create({&ImageGroup, "ImageFile", 48, 16, 253, 21});
    BrowseImage.Create({&ImageGroup, "BrowseImage", 304, 16, 17, 21, "\xB7\xB7\xB7"}, [this] { BrowseImageClick(); });
    Label2.Create({&ImageGroup, "Label2", 8, 47, "Label:"});
    VolumeLabel.Create({&ImageGroup, "VolumeLabel", 48, 43, 121, 21});
    ImageProgress.Create({&ImageGroup, "ImageProgress", 176, 45, 145, 17});
    CheckGroup.Create({this, "CheckGroup", 8, 320, 333, 80, "Check before export"});
    TestArchives.Create({&CheckGroup, "TestArchives", 8, 18, 317, 17,
                         "Test the &archives: unpack every file and check its CRC"});
    CheckArchive.Create({&CheckGroup, "CheckArchive", 8, 40, ""});
    CheckProgress.Create({&CheckGroup, "CheckProgress", 8, 56, 317, 17});
    SetTabOrder({&Export, &Test, &Cancel, &GroupBox1, &ImageGroup, &CheckGroup});
    GroupBox1.SetTabOrder({&CDRoot, &Drive});
    ImageGroup.SetTabOrder({&ImageFile, &BrowseImage, &VolumeLabel});
}

// The label follows the project's name until the user gives one of his own.
void TExportForm::FormShow()
{
    if (VolumeLabel.Text() != filledLabel_)
        return;
    filledLabel_ = orbelin::DefaultVolumeLabel(editor_.Document().CurrentFile()).text;
    VolumeLabel.SetText(filledLabel_);
}

std::optional<orbelin::IsoRequest> TExportForm::ImageRequest() const
{
    if (ImageFile.Text().empty())
        return std::nullopt;
    orbelin::IsoRequest request;
    request.cdRoot = CDRoot.Folder();
    request.image = ImageFile.Text();
    if (!orbelin::IsFullPath(request.image))
        throw orbelin::Error("Name the disc image's file with its drive and folder (" + request.image +
                             " has none): the export changes the current folder.");
    const std::optional<std::string> label = orbelin::CheckedVolumeLabel(VolumeLabel.Text());
    if (!label)
        throw orbelin::Error("The label of a disc image holds 1 to " + std::to_string(orbelin::MaxVolumeLabel) +
                             " of the letters A to Z, the digits and _, not \"" + VolumeLabel.Text() + "\".");
    request.label = *label;
    request.time = orbelin::ImageTime(std::getenv("SOURCE_DATE_EPOCH")); // as orbelin export --iso
    if (const std::optional<std::string> problem = orbelin::IsoTargetProblem(request))
        throw orbelin::Error("The disc image cannot be written: " + *problem + ".");
    return request;
}

void TExportForm::ExportClick()
{
    const std::optional<orbelin::IsoRequest> image = ImageRequest();
    orbelin::ExportQuestions questions;
    questions.keepOutsideLink = [this](const std::string&) {
        if (ShowMessage("Some links will not work on other computers.\n\rDo you wish continue export?", "Error",
                        MessageIcon::None, MessageButtons::YesNoCancel) == MessageAnswer::Yes)
            return true;
        Hide();
        return false;
    };
    questions.exportDespite = [](const std::vector<orbelin::Finding>& findings) {
        return FindForm<TFindingsForm>().ExportDespite(findings);
    };
    ArchiveChecking checking(archives_);
    const orbelin::CheckOptions check{&checking, TestArchives.Checked(),
                                      [this](const orbelin::CheckProgress& step) { CheckProgressChange(step); }};
    CheckArchive.SetText("");
    CheckProgress.SetProgress(0, 1);
    orbelin::ExportResult result;
    try {
        // The project and the export's fields must not change under it: the other windows
        // take no input meanwhile, and of this one only Cancel, which stops the check's reading.
        // The other windows take input again before Export does, so that whoever sees Export
        // enabled finds the whole editor ready.
        const Stilled stilled({&Export, &Test, &GroupBox1, &ImageGroup, &CheckGroup});
        const winui::InputPause pause(this);
        const Running running(checking_, checking);
        Cancel.Focus();
        result = editor_.Document().Export(files_, CDRoot.Folder(), BaseDir(), questions, check);
    } catch (const orbelin::CheckStopped&) {
        return; // nothing was written, and the window stays for another try
    }
    switch (result.outcome) {
    case orbelin::ExportOutcome::ExtractorMissing:
        ShowMessage("EXTRACT.EXE not found!", "Fatal Error", MessageIcon::Error);
        return;
    case orbelin::ExportOutcome::StoppedAtFindings: return;
    case orbelin::ExportOutcome::Done:
        if (image) {
            StartImage(*image);
            return;
        }
        ShowExportDone();
        break;
    case orbelin::ExportOutcome::Cancelled:
        ShowMessage("Error happened during exporting", "Error", MessageIcon::Error);
        break;
    case orbelin::ExportOutcome::FilesMissing:
        // The layout stands as written, but without these it cannot work as a CD.
        ShowMessage(orbelin::MissingFilesMessage(result.missing) + (image ? "\nNo disc image was written." : ""),
                    "Error", MessageIcon::Warning);
        break;
    }
    Hide();
}

// The window takes no input while the image is written; the main window does.
void TExportForm::StartImage(const orbelin::IsoRequest& request)
{
    SetEnabled(false);
    ImageProgress.SetProgress(0, 1);
    writing_ = std::make_unique<ImageWriting>(request);
    imageTimer_.Start(ProgressInterval, [this] { ImageTimer(); });
}

void TExportForm::ImageTimer()
{
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    writing_->Progress(done, total);
    ImageProgress.SetProgress(done, total);
    if (writing_->Finished())
        FinishImage();
}

void TExportForm::FinishImage()
{
    imageTimer_.Stop();
    const std::exception_ptr failure = writing_->Failure();
    writing_.reset();
    SetEnabled(true);
    if (failure) {
        ShowMessage("The CD layout is written, but the disc image is not: " + winui::ErrorText(failure), "Error",
                    MessageIcon::Error);
        return;
    }
    ImageProgress.SetProgress(1, 1);
    ShowExportDone();
    Hide();
}

void TExportForm::BrowseImageClick()
{
    SaveImage.fileName = ImageFile.Text();
    if (winui::ShowSaveDialog(SaveImage))
        ImageFile.SetText(SaveImage.fileName);
}

void TExportForm::TestClick() { editor_.TestRun(); }

// The check's reading of the archives, from the first of them on: the bar runs over all of
// them, each one taking an equal part.
void TExportForm::CheckProgressChange(const orbelin::CheckProgress& step)
{
    CheckArchive.SetText(std::string(TestArchives.Checked() ? "Testing " : "Reading ") +
                         orbelin::FileNameOf(step.archive) + " (" + std::to_string(step.index + 1) + " of " +
                         std::to_string(step.count) + ")");
    constexpr std::uint64_t part = winui::ProgressBar::Steps;
    CheckProgress.SetProgress(step.index * part + (step.total ? step.done * part / step.total : 0), step.count * part);
}

// While an export reads the archives, Cancel and the close box stop it.
void TExportForm::CancelClick()
{
    if (checking_)
        checking_->Stop();
    else
        Hide();
}

void TExportForm::FormClose(winui::CloseAction& action)
{
    if (!checking_)
        return;
    checking_->Stop();
    action = winui::CloseAction::None;
}
