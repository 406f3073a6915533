// The unpacking program's entry: one program, shipped as unrar32.exe, unace.exe and
// pkunzip.exe, that takes the command lines the extractor starts them with.
#include <windows.h>

#include "Application.h"
#include "CommandLine.h"
#include "Message.h"
#include "Process.h"
#include "UnpackRules.h"
#include "mainunit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return winui::Application::Main("Orbelin", [](winui::Application& application) {
        const auto command = orbelin::ParseUnpackCommand(orbelin::CommandLineParams(os::CommandLine()));
        if (!command) {
            winui::ShowMessage(orbelin::UsageText(), "Orbelin", winui::MessageIcon::Information);
            winui::EndProgram(2);
        }
        application.CreateForm<TUnpackForm>(*command);
    });
}
