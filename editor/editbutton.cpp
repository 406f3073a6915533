#include "editbutton.h"

#include "MainUnit.h"
#include "Message.h"

TEditButtonForm::TEditButtonForm()
    : Form({.className = "TEditButtonForm", .caption = "Edit button", .width = 340, .height = 148})
{
    GroupBox1.Create({this, 8, 8, 241, 129});
    Label1.Create({&GroupBox1, 8, 16, 70, 13, "Button's name:"});
    ButtonName.Create({&GroupBox1, 8, 32, 217, 21});
    Label2.Create({&GroupBox1, 8, 72, 66, 13, "File to launch:"});
    ButtonRun.Create({&GroupBox1, 8, 88, 193, 21});
    BrowseButton.Create({&GroupBox1, 208, 88, 17, 21, "\xB7\xB7\xB7"}, [this] { BrowseButtonClick(); });
    OK.Create({this, 256, 16, 75, 25, "&OK"}, [this] { OKClick(); });
    Cancel.Create({this, 256, 48, 75, 25, "&Cancel"}, [this] { CancelClick(); });
    // No default button: Enter does not press OK here.
    SetTabOrder({&GroupBox1, &OK, &Cancel});
    GroupBox1.SetTabOrder({&ButtonName, &ButtonRun, &BrowseButton});
}

void TEditButtonForm::FormShow()
{
    const auto& mainForm = FindForm<TMainForm>();
    const int selected = mainForm.SelectedButton();
    if (selected < 0)
        return;
    ButtonName.SetText(mainForm.Button(selected).ButtonName);
    ButtonRun.SetText(mainForm.Button(selected).ButtonRun);
}

void TEditButtonForm::OKClick()
{
    if (ButtonName.Text().empty()) {
        winui::ShowMessage("You must enter button name", "Error", winui::MessageIcon::Error);
        return;
    }
    auto& mainForm = FindForm<TMainForm>();
    const int selected = mainForm.SelectedButton();
    if (selected >= 0) {
        orbelin::ExtraButton button;
        button.ButtonName = ButtonName.Text();
        button.ButtonRun = ButtonRun.Text();
        mainForm.ChangeButton(selected, button);
    }
    Hide();
}

void TEditButtonForm::CancelClick() { Hide(); }

void TEditButtonForm::BrowseButtonClick()
{
    if (winui::ShowOpenDialog(Browse))
        ButtonRun.SetText(Browse.fileName);
}
