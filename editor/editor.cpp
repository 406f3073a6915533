// The editor's program entry.
#include <windows.h>

#include "Application.h"
#include "MainUnit.h"
#include "about.h"
#include "editbutton.h"
#include "edittab.h"
#include "export.h"
#include "newbutton.h"
#include "newtag.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return winui::Application::Main("Extract Editor", [](winui::Application& application) {
        application.CreateForm<TMainForm>();
        application.CreateForm<TTabAddForm>();
        application.CreateForm<TTabEditForm>();
        application.CreateForm<TButtonAddForm>();
        application.CreateForm<TEditButtonForm>();
        application.CreateForm<TExportForm>();
        application.CreateForm<TAboutForm>(EditorAbout);
    });
}
