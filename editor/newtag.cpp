#include "newtag.h"

#include "MainUnit.h"
#include "Message.h"

TTabAddForm::TTabAddForm() : Form({.className = "TTabAddForm", .caption = "Add tag", .width = 247, .height = 124})
{
    Label1.Create({this, 8, 24, 113, 13, "Enter name for new tag:"});
    NewTag.Create({this, 8, 48, 225, 21});
    NewTagOK.Create({this, 8, 80, 75, 25, "&OK"}, [this] { NewTagOKClick(); });
    NewTagCancel.Create({this, 160, 80, 75, 25, "&Cancel"}, [this] { NewTagCancelClick(); });
    SetDefaultButton(NewTagOK);
    SetTabOrder({&NewTag, &NewTagOK, &NewTagCancel});
}

void TTabAddForm::NewTagOKClick()
{
    if (NewTag.Text().empty()) {
        winui::ShowMessage("You must enter name for new tab", "Error", winui::MessageIcon::Error);
        return;
    }
    auto& mainForm = FindForm<TMainForm>();
    // The readers take no more than this many tabs: another one would be lost on the next Open.
    if (mainForm.TabCount() >= orbelin::MaxTabs) {
        winui::ShowMessage("A project holds at most " + std::to_string(orbelin::MaxTabs) + " tabs", "Error",
                           winui::MessageIcon::Error);
        return;
    }
    mainForm.AppendTab(NewTag.Text());
    Hide();
}

void TTabAddForm::NewTagCancelClick() { Hide(); }
