// The extractor's program entry.
#include <windows.h>

#include "Application.h"
#include "ErrorBox.h"
#include "about.h"
#include "mainunit.h"
#include "nodata.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        winui::Application application("Orbelin");
        application.CreateForm<TMainForm>(); // its start-up may end the program here
        application.CreateForm<TNoDataForm>();
        AboutForm = &application.CreateForm<TAboutForm>(ExtractorAbout);
        return application.Run();
    } catch (...) {
        winui::ShowErrorBox(std::current_exception());
        return 1;
    }
}
