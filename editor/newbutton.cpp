#include "newbutton.h"

#include "FormFont.h"
#include "Message.h"

TButtonAddForm::TButtonAddForm(ProjectEditor& editor)
    : Form({.className = "TButtonAddForm",
            .caption = "Create extra button",
            .width = 274,
            .height = 101,
            .font = ClassicFont}),
      editor_(editor)
{
    Label1.Create({this, "Label1", 8, 16, "Enter name for new extra button:"});
    NewName.Create({this, "NewName", 8, 32, 257, 21});
    OK.Create({this, "OK", 8, 64, 75, 25, "&OK"}, [this] { OKClick(); });
    Cancel.Create({this, "Cancel", 192, 64, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    SetDefaultButton(OK);
    SetTabOrder({&NewName, &OK, &Cancel});
}

// The Create extra button window passes the typed name to the editor's AppendButton. On a refusal
// it shows a message and stays open for another try; on success it hides. Its only tie to the
// project is through LetGo, which reacts only when the whole project is replaced.
void TButtonAddForm::OKClick()
{
    // Whether a name counts as missing is decided by the editor's AppendButton, not here.
    switch (editor_.AppendButton(NewName.Text())) {
    case orbelin::AppendRefusal::NoName:
        winui::ShowMessage("You must enter name for new extra button", "Error", winui::MessageIcon::Error);
        return;
    case orbelin::AppendRefusal::NoRoom:
        // The window is modeless: a project with its three buttons may have been opened since Add.
        winui::ShowMessage("No more room", "Error", winui::MessageIcon::Error);
        return;
    case orbelin::AppendRefusal::None: break;
    }
    Hide();
}

void TButtonAddForm::CancelClick() { Hide(); }

bool TButtonAddForm::LetGo(ProjectChange change)
{
    // Only a replaced project concerns this window, and any other change leaves it open. On a
    // replacement, an empty field closes the window silently, while typed text makes
    // CloseUnlessKept ask first.
    return change != ProjectChange::Replaced || CloseUnlessKept(*this, !NewName.Text().empty());
}
