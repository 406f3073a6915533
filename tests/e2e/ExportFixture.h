#pragma once
// The fixture of the Export window's tests: the editor's scratch folders and "cd", the
// folder chosen as the CD root, and the files an export leaves there.
#include <map>
#include <string>

#include "EditorTest.h"

namespace e2e {

// The boxes of the Export window, as its message table gives them.
extern const ExpectedBox LinkWarning;
extern const ExpectedBox ExportDone;
extern const ExpectedBox ExportFailed;

// The window of the check before export's findings, with its controls.
struct FindingsWindow {
    HWND form = nullptr;
    HWND list = nullptr;
    HWND exportAnyway = nullptr;
    HWND cancel = nullptr;
};

// Every file in the folder and below it, by its path relative to the folder (names as the
// folder holds them), with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder);
// The relative paths of FilesUnder, for comparing what is there.
std::vector<std::string> NamesUnder(const std::string& folder);

class ExportTest : public EditorTest {
protected:
    ExportTest();

    std::string Cd(const std::string& name = "") const;
    // Starts the editor on the project, shows the Export window and opens cd in its list.
    void OpenExport(const orbelin::ProjectData& project);
    // The findings window the export shows before it writes anything; throws when none shows.
    FindingsWindow WaitFindings();
    // Answers the findings of the check before export with Export anyway.
    void ExportAnyway();

    std::string projectFile;
    EditorWindow window;
    ExportWindow exportWindow;
};

} // namespace e2e
