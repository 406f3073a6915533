/*
 * Builds the Add tag window and passes its typed name to ProjectEditor::AppendTab when OK is
 * pressed. A refusal shows an error box and keeps the window open, and success hides it. LetGo
 * lets the window go without asking unless the project is replaced, in which case CloseUnlessKept
 * decides.
 */
#include "newtag.h"

#include "FormFont.h"
#include "Message.h"

TTabAddForm::TTabAddForm(ProjectEditor& editor)
    : Form({.className = "TTabAddForm", .caption = "Add tag", .width = 247, .height = 124, .font = ClassicFont}),
      editor_(editor)
{
    Label1.Create({this, "Label1", 8, 24, "Enter name for new tag:"});
    NewTag.Create({this, "NewTag", 8, 48, 225, 21});
    NewTagOK.Create({this, "NewTagOK", 8, 80, 75, 25, "&OK"}, [this] { NewTagOKClick(); });
    NewTagCancel.Create({this, "NewTagCancel", 160, 80, 75, 25, "&Cancel"}, [this] { NewTagCancelClick(); });
    SetDefaultButton(NewTagOK);
    SetTabOrder({&NewTag, &NewTagOK, &NewTagCancel});
}

void TTabAddForm::NewTagOKClick()
{
    // Each refusal returns before Hide, so the typed name stays in the box to be corrected.
    switch (editor_.AppendTab(NewTag.Text())) {
    case orbelin::AppendRefusal::NoName:
        winui::ShowMessage("You must enter name for new tab", "Error", winui::MessageIcon::Error);
        return;
    case orbelin::AppendRefusal::NoRoom:
        winui::ShowMessage(orbelin::NoRoomForTabText(), "Error", winui::MessageIcon::Error);
        return;
    case orbelin::AppendRefusal::None: break;
    }
    Hide();
}

void TTabAddForm::NewTagCancelClick() { Hide(); }

bool TTabAddForm::LetGo(ProjectChange change)
{
    // Only a Replaced change asks anything; the second argument is whether a name has been typed
    // at all.
    return change != ProjectChange::Replaced || CloseUnlessKept(*this, !NewTag.Text().empty());
}
