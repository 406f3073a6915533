// The editor's program entry.
#include <windows.h>

#include "Application.h"
#include "MainUnit.h"
#include "about.h"
#include "editbutton.h"
#include "edittab.h"
#include "export.h"
#include "findings.h"
#include "newbutton.h"
#include "newtag.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return winui::Application::Main("Extract Editor", [](winui::Application& application) {
        // The main form is made first because the next five forms each take it as their
        // ProjectEditor.
        auto& mainForm = application.CreateForm<TMainForm>();
        application.CreateForm<TTabAddForm>(mainForm);
        application.CreateForm<TTabEditForm>(mainForm);
        application.CreateForm<TButtonAddForm>(mainForm);
        application.CreateForm<TEditButtonForm>(mainForm);
        application.CreateForm<TExportForm>(mainForm);
        // The findings form takes no editor: the export form reaches it through FindForm.
        application.CreateForm<TFindingsForm>();
        application.CreateForm<TAboutForm>(EditorAbout);
    });
}
