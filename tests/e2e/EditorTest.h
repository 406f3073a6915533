#pragma once
// The fixture of the editor's end-to-end tests: a scratch folder with "app", where the
// editor lies beside extract.exe, stand-ins of the unpacking programs and autorun.ico (its
// BaseDir), "files" for projects, and "start", the folder it is started from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "ExtractorTest.h"
#include "ProjectData.h"
#include "Scratch.h"

namespace e2e {

// The main window's controls, found by their names in the editor's code.
struct EditorWindow {
    HWND form = nullptr;
    HWND tabGroup = nullptr;
    HWND addTab = nullptr;
    HWND tabMoveup = nullptr;
    HWND tabMovedown = nullptr;
    HWND tabEdit = nullptr;
    HWND tabDelete = nullptr;
    HWND defaultDir = nullptr;
    HWND tabList = nullptr;
    HWND buttonsGroup = nullptr;
    HWND buttonAdd = nullptr;
    HWND buttonMoveUp = nullptr;
    HWND buttonMoveDown = nullptr;
    HWND buttonEdit = nullptr;
    HWND buttonDelete = nullptr;
    HWND buttonsList = nullptr;
    HWND exit = nullptr;
    HWND about = nullptr;
    HWND test = nullptr;
};

// The Export extractor window's controls.
struct ExportWindow {
    HWND form = nullptr;
    HWND exportButton = nullptr;
    HWND test = nullptr;
    HWND cancel = nullptr;
    HWND groupBox = nullptr;
    HWND cdRoot = nullptr;
    HWND drive = nullptr;
};

// A message box as the editor must show it.
struct ExpectedBox {
    std::string caption;
    std::string text;
    BoxIcon icon;
    std::vector<int> buttons;
};

// The boxes of the main window, as its message table gives them.
extern const ExpectedBox SavePrompt;
extern const ExpectedBox OverwriteQuestion;
extern const ExpectedBox NothingToEdit;
extern const ExpectedBox NoMoreRoom;
// Test and Export without extract.exe beside the editor.
extern const ExpectedBox ExtractExeNotFound;
// The program-wide error box with this text.
ExpectedBox ErrorBox(const std::string& text);

// The two files hold the same bytes; a failure names them instead of printing them.
::testing::AssertionResult SameFileBytes(const std::string& a, const std::string& b);
// The file is the built extract.exe stamped for the data file: the same bytes but the 4 at
// offset 656, which hold the data file's checksum.
void ExpectExtractorStampedFor(const std::string& program, const std::string& dataFile);

class EditorTest : public ::testing::Test {
protected:
    EditorTest();

    std::string App(const std::string& name = "") const;
    std::string Files(const std::string& name) const;
    // Writes files\name holding the project and returns its path.
    std::string PlaceProject(const std::string& name, const orbelin::ProjectData& project) const;

    // Starts app\editor.exe with the parameters (none: "") from the start folder.
    void Start(const std::string& parameters = "");
    // The visible main window; throws with what the program shows instead.
    EditorWindow WaitMainWindow();
    EditorWindow StartAndShow(const std::string& parameters = "");
    DWORD Id() const { return editor->Id(); }

    // Waits for the box, checks it against expected, and presses the answer.
    void Answer(const ExpectedBox& expected, int answer);
    // No box is showing now.
    void ExpectNoBox();
    // The file holds exactly what the writer writes for the project.
    void ExpectProjectFile(const std::string& path, const orbelin::ProjectData& project);

    // Menu commands, pressed as their shortcut keys.
    void PressNew(const EditorWindow& window) { PressKeysIn(window.form, "ctrl+n"); }
    void PressOpen(const EditorWindow& window) { PressKeysIn(window.form, "ctrl+o"); }
    void PressSave(const EditorWindow& window) { PressKeysIn(window.form, "F2"); }
    void PressSaveAs(const EditorWindow& window) { PressKeysIn(window.form, "ctrl+F2"); }
    // Shows the Export window through its shortcut, with its controls.
    ExportWindow ShowExport(const EditorWindow& window);
    // Answers the file dialog the command opened with the path.
    void Choose(const std::string& path);
    void CancelDialog();

    // Asks the main window to close, as its close box does, without waiting.
    void AskToClose(const EditorWindow& window) { PostClose(window.form); }
    // The program ends by itself with exit code 0.
    void ExpectEnded();
    // Closes the window expecting no question, and the program ends.
    void CloseWithoutQuestion(const EditorWindow& window);
    // The window is still there, with no box over it.
    void ExpectStillOpen(const EditorWindow& window);

    // The lists and the default folder as the window shows them.
    static std::vector<std::string> Tabs(const EditorWindow& window) { return ListBoxItems(window.tabList); }
    static std::vector<std::string> Buttons(const EditorWindow& window) { return ListBoxItems(window.buttonsList); }

    // Adds a tab or a button through its window, as a user does.
    void AddTab(const EditorWindow& window, const std::string& name);
    void AddButton(const EditorWindow& window, const std::string& name);

    Scratch scratch;
    std::unique_ptr<Process> editor;
};

} // namespace e2e
