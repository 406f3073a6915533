/*
 * The Edit button window fills its two fields from the extra button selected in the main window
 * each time it shows, and OK writes them back through the editor's ChangeButton. The fields as
 * filled are kept in filled_, so that LetGo can tell whether the user has typed anything since. A
 * project change then either closes the window quietly or lets CloseUnlessKept ask first. Browse
 * only fills the launch field.
 */
#include "editbutton.h"

#include "FormFont.h"
#include "Message.h"

TEditButtonForm::TEditButtonForm(ProjectEditor& editor)
    : Form(
          {.className = "TEditButtonForm", .caption = "Edit button", .width = 340, .height = 148, .font = ClassicFont}),
      editor_(editor)
{
    GroupBox1.Create({this, "GroupBox1", 8, 8, 241, 129});
    Label1.Create({&GroupBox1, "Label1", 8, 16, "Button's name:"});
    ButtonName.Create({&GroupBox1, "ButtonName", 8, 32, 217, 21});
    Label2.Create({&GroupBox1, "Label2", 8, 72, "File to launch:"});
    ButtonRun.Create({&GroupBox1, "ButtonRun", 8, 88, 193, 21});
    BrowseButton.Create({&GroupBox1, "BrowseButton", 208, 88, 17, 21, "\xB7\xB7\xB7"}, [this] { BrowseButtonClick(); });
    OK.Create({this, "OK", 256, 16, 75, 25, "&OK"}, [this] { OKClick(); });
    Cancel.Create({this, "Cancel", 256, 48, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    // No default button: Enter does not press OK here.
    SetTabOrder({&GroupBox1, &OK, &Cancel});
    GroupBox1.SetTabOrder({&ButtonName, &ButtonRun, &BrowseButton});
}

void TEditButtonForm::FormShow()
{
    const int selected = editor_.SelectedButton();
    // With no button selected, the fields keep whatever they showed last, and that text becomes
    // the baseline in filled_.
    if (selected >= 0) {
        const orbelin::ExtraButton& button = editor_.Document().Button(selected);
        ButtonName.SetText(button.ButtonName);
        ButtonRun.SetText(button.ButtonRun);
    }
    filled_ = Shown();
}

std::vector<std::string> TEditButtonForm::Shown() const { return {ButtonName.Text(), ButtonRun.Text()}; }

bool TEditButtonForm::LetGo(ProjectChange change)
{
    // A tab deletion leaves the selected button in place, so the window stays open. Any other
    // change closes it, asking only when the fields differ from filled_.
    return change == ProjectChange::TabDeleted || CloseUnlessKept(*this, Shown() != filled_);
}

void TEditButtonForm::OKClick()
{
    // An empty name keeps the window open, so nothing is written.
    if (ButtonName.Text().empty()) {
        winui::ShowMessage("You must enter button name", "Error", winui::MessageIcon::Error);
        return;
    }
    // The selection is read again at OK time, not taken from show time. With none selected, the
    // edit is dropped but the window still hides.
    const int selected = editor_.SelectedButton();
    if (selected >= 0)
        editor_.ChangeButton(selected, {ButtonName.Text(), ButtonRun.Text()});
    Hide();
}

void TEditButtonForm::CancelClick() { Hide(); }

void TEditButtonForm::BrowseButtonClick()
{
    if (winui::ShowOpenDialog(Browse))
        ButtonRun.SetText(Browse.fileName);
}
