// The extractor's program entry.
#include <windows.h>

#include "Application.h"
#include "about.h"
#include "mainunit.h"
#include "nodata.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return winui::Application::Main("Orbelin", [](winui::Application& application) {
        application.CreateForm<TMainForm>(); // its start-up may end the program here
        application.CreateForm<TNoDataForm>();
        application.CreateForm<TAboutForm>(ExtractorAbout);
    });
}
