/*
 * Runs one unpacking in a window. The constructor lays out the controls and creates the Unpacker,
 * and FormCreate starts the Unpacker and a timer. The timer's ticks copy the Unpacker's progress
 * into the controls and, once it has finished, show the outcome and end the program. Cancel and
 * closing the window both go through CancelClick, which pauses the Unpacker while it asks; asking_
 * holds the outcome back until the question is answered.
 */
#include "mainunit.h"

#include "Application.h"
#include "FormFont.h"
#include "Message.h"
#include "WinPath.h"

namespace {

// Often enough to look smooth, seldom enough never to slow the unpacking.
constexpr int ProgressInterval = 50;

} // namespace

TUnpackForm::TUnpackForm(const orbelin::UnpackCommand& command)
    : Form({.className = "TUnpackForm",
            .caption = "Installing " + orbelin::FileNameOf(command.archive),
            .width = 420,
            .height = 125,
            .font = ClassicFont}),
      unpacker_(command.archive, command.target), archiveName_(orbelin::FileNameOf(command.archive))
{
    FolderLabel.Create({this, "FolderLabel", 12, 12, "Folder:"});
    Folder.Create({this, "Folder", 64, 12, 344, 16, unpacker_.Target()});
    FileLabel.Create({this, "FileLabel", 12, 34, "File:"});
    File.Create({this, "File", 64, 34, 344, 16});
    Progress.Create({this, "Progress", 12, 58, 396, 18});
    Cancel.Create({this, "Cancel", 172, 88, 75, 25, "Cancel"}, [this] { CancelClick(); });
    SetDefaultButton(Cancel);
    SetCancelButton(Cancel);
}

void TUnpackForm::FormCreate()
{
    unpacker_.Start();
    timer_.Start(ProgressInterval, [this] { ProgressTimer(); });
}

void TUnpackForm::FormClose(winui::CloseAction& action)
{
    // Closing is refused and becomes the Cancel question; the window ends only through Finish,
    // which ends the program.
    action = winui::CloseAction::None;
    CancelClick();
}

void TUnpackForm::CancelClick()
{
    // No second question while one is open, and nothing to ask once the Unpacker has finished.
    if (asking_ || unpacker_.Finished())
        return;
    asking_ = true;
    unpacker_.Pause();
    const auto answer = winui::ShowMessage(orbelin::CancelQuestion(), Text(), winui::MessageIcon::Question,
                                           winui::MessageButtons::YesNo);
    asking_ = false;
    // Yes cancels the paused Unpacker; No resumes it.
    if (answer == winui::MessageAnswer::Yes)
        unpacker_.Cancel();
    else
        unpacker_.Resume();
}

void TUnpackForm::ProgressTimer()
{
    const UnpackProgress progress = unpacker_.Progress();
    // The file text is set only when it has changed.
    if (File.Text() != progress.currentFile)
        File.SetText(progress.currentFile);
    Progress.SetProgress(progress.archiveBytesRead, progress.archiveSize);
    // The outcome waits for the answer to Cancel's question.
    if (!asking_ && unpacker_.Finished())
        Finish();
}

void TUnpackForm::Finish()
{
    // The timer stops first, so no later tick reaches Finish again while the outcome box is shown.
    timer_.Stop();
    const orbelin::UnpackOutcome& outcome = unpacker_.Outcome();
    const bool succeeded = outcome.Succeeded();
    winui::ShowMessage(orbelin::OutcomeText(outcome, archiveName_, unpacker_.Target()), Text(),
                       succeeded ? winui::MessageIcon::Information : winui::MessageIcon::Error);
    // The exit code is 0 when the outcome succeeded and 1 otherwise.
    winui::EndProgram(succeeded ? 0 : 1);
}
