/*
 * Closes a project dialog, first asking whether to discard its unapplied changes. A hidden form
 * counts as already closed, and answering No brings the form to the front and reports it kept.
 */
#include "DocumentDialog.h"

#include "Application.h"
#include "Message.h"

bool CloseUnlessKept(winui::Form& form, bool changed)
{
    if (!form.Visible())
        return true;
    if (changed && winui::ShowMessage("The changes in the " + form.Text() +
                                          " window are not applied yet.\n"
                                          "Discard them?",
                                      winui::Application::Title(), winui::MessageIcon::Question,
                                      winui::MessageButtons::YesNo) != winui::MessageAnswer::Yes) {
        form.Show();
        return false;
    }
    form.Hide();
    return true;
}
