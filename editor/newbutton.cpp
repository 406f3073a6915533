#include "newbutton.h"

#include "MainUnit.h"
#include "Message.h"

TButtonAddForm::TButtonAddForm()
    : Form({.className = "TButtonAddForm", .caption = "Create extra button", .width = 274, .height = 101})
{
    Label1.Create({this, 8, 16, 154, 13, "Enter name for new extra button:"});
    NewName.Create({this, 8, 32, 257, 21});
    OK.Create({this, 8, 64, 75, 25, "&OK"}, [this] { OKClick(); });
    Cancel.Create({this, 192, 64, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    SetDefaultButton(OK);
    SetTabOrder({&NewName, &OK, &Cancel});
}

void TButtonAddForm::OKClick()
{
    if (NewName.Text().empty()) {
        winui::ShowMessage("You must enter name for new extra button", "Error", winui::MessageIcon::Error);
        return;
    }
    auto& mainForm = FindForm<TMainForm>();
    // The window is modeless: a project with its three buttons may have been opened since Add.
    if (mainForm.ButtonCount() >= orbelin::MaxButtons) {
        winui::ShowMessage("No more room", "Error", winui::MessageIcon::Error);
        return;
    }
    mainForm.AppendButton(NewName.Text());
    Hide();
}

void TButtonAddForm::CancelClick() { Hide(); }
