#pragma once
// Drives the windows of another process the way a user would, through window messages.
// Every text is a byte string of the system's ANSI code page.
#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

// Wine is slow to start a program and to paint; waits are generous and end as soon as
// the awaited state is there.
constexpr DWORD DefaultTimeoutMs = 20000;

// Polls condition until it holds or timeoutMs has passed; returns its last answer.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = DefaultTimeoutMs);

// A program started by a test. One still running when the object goes is ended by force,
// so that a failed test leaves nothing behind.
class Process {
public:
    // Throws std::runtime_error when the program cannot be started. A console program
    // writes its output and errors to outputFile when one is named.
    Process(const std::string& commandLine, const std::string& currentFolder, const std::string& outputFile = "");
    // A program that another one started; throws when it cannot be opened.
    explicit Process(DWORD processId);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Id() const { return info_.dwProcessId; }
    bool Running() const;
    // The exit code, or nothing when the program still runs after timeoutMs.
    std::optional<DWORD> WaitExit(DWORD timeoutMs = DefaultTimeoutMs);

private:
    PROCESS_INFORMATION info_{};
};

// The first process that parentId started from a program file of this name (compared
// ignoring case), or nothing when none appears in time.
std::optional<DWORD> WaitChildProcess(DWORD parentId, const std::string& fileName, DWORD timeoutMs = DefaultTimeoutMs);

struct WindowInfo {
    HWND hwnd = nullptr;
    std::string className;
    std::string text;
    RECT rect{}; // screen coordinates
    bool visible = false;
    LONG style = 0;
    int id = 0;
    std::string name; // in the program's code, or empty
};

std::string ClassOf(HWND window);
std::string TextOf(HWND window); // WM_GETTEXT, also for hidden windows
WindowInfo Describe(HWND window);

// Top-level windows of the process with this class, in z-order.
std::vector<HWND> TopWindows(DWORD processId, const std::string& className);
// The first such window that is visible (or merely exists, when mustBeVisible is false).
HWND WaitTopWindow(DWORD processId, const std::string& className, bool mustBeVisible = true,
                   DWORD timeoutMs = DefaultTimeoutMs);
// Any visible top-level window of the process.
bool HasVisibleWindow(DWORD processId);

// Direct children, first to last in z-order.
std::vector<WindowInfo> Children(HWND parent);
// The direct children of this class, in z-order.
std::vector<WindowInfo> ChildrenOfClass(HWND parent, const std::string& className);
// The control named so in the program's code among the window's descendants (a control
// in a group box or on a tab strip is found from its form too); throws when none is,
// naming the controls there are, and when two are.
HWND ChildNamed(HWND parent, const std::string& name);
// The window's top-left corner relative to its parent's client area.
POINT OffsetInParent(HWND child);
SIZE WindowSize(HWND window);
SIZE ClientSize(HWND window);
// The control that has the keyboard focus in the window's thread.
HWND FocusOfThread(HWND anyWindowOfThread);

// Tab control of another process.
std::vector<std::string> TabTexts(HWND tab);
int SelectedTab(HWND tab);
// Selects the tab as a mouse click would, and waits until the control reports it selected
// and the window has handled everything the click caused.
bool ClickTab(HWND tab, int index, DWORD timeoutMs = DefaultTimeoutMs);

// Presses the button and waits until its click handler has returned; false when it did not
// return in time (for example because it opened a modal box).
bool Click(HWND button, DWORD timeoutMs = DefaultTimeoutMs);
// Presses the button without waiting for the handler.
void PostClick(HWND button);
// Asks the window to close, as its close box would, without waiting.
void PostClose(HWND window);

std::vector<std::string> ListBoxItems(HWND listBox);
// Clicks the item as a user does and waits until the list box reports it selected.
bool SelectListItem(HWND listBox, int index, DWORD timeoutMs = DefaultTimeoutMs);
// Double-clicks the item as a user does, without waiting for what that causes.
void PostDoubleClick(HWND listBox, int index);
// Opens the folder in a directory list box as a user does: double-clicking the parent
// entry to go up and a subfolder entry to go down, until the list shows it.
bool OpenFolderInList(HWND directoryList, const std::string& folder);
// Presses a key on the control as the keyboard would, without waiting.
void PostKey(HWND control, WPARAM virtualKey);
// Presses keys on the keyboard of the X display, one after the other, as a user does: they
// reach the window that has the focus through the X server and Wine's keyboard driver.
// Keys are named as xdotool names them ("Tab", "shift+Tab", "ctrl+Tab", "Left", "Return").
// Returns once all are pressed and released; throws when xdotool cannot press them.
void PressKeys(const std::string& keys, DWORD timeoutMs = DefaultTimeoutMs);
// The host's (Linux's) name of a file that the Windows path names.
std::string HostPath(const std::string& windowsPath);
// Runs a command of the host's shell, as Wine starts Linux programs, and returns its exit
// status; throws when it does not end in time.
int RunOnHost(const std::string& shellCommand, DWORD timeoutMs = DefaultTimeoutMs);
std::vector<std::string> ComboBoxItems(HWND comboBox);
// The rows of a list view (report view) of another process, each the texts of its columns.
std::vector<std::vector<std::string>> ListViewRows(HWND listView);
// Drops the files on the window as the shell does when they are dragged there from Explorer
// (WM_DROPFILES), without waiting for what that causes.
void PostDroppedFiles(HWND window, const std::vector<std::string>& paths);
std::string ComboBoxSelection(HWND comboBox);

// Sets the text of an edit field as typing would (the field reports the change).
void SetTextOf(HWND window, const std::string& text);

// Brings the window's top-level window to the front, waits until its program has given the
// focus to one of its controls, then presses the keys there as PressKeys does.
void PressKeysIn(HWND window, const std::string& keys);

// The system's open or save dialog of another process (a "#32770" with a file name field).
HWND WaitFileDialog(DWORD processId, DWORD timeoutMs = DefaultTimeoutMs);
// Types the path into the dialog's file name field and confirms it, or cancels the dialog;
// both wait until the dialog has gone.
bool ChooseInFileDialog(HWND dialog, const std::string& path, DWORD timeoutMs = DefaultTimeoutMs);
bool CancelFileDialog(HWND dialog, DWORD timeoutMs = DefaultTimeoutMs);

// A standard message box (dialog class "#32770") of another process.
enum class BoxIcon { None, Error, Warning, Information, Question, Unknown };
struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::string caption;
    std::string text;
    std::vector<int> buttons; // ids of the visible buttons, IDOK, IDYES, ...
    bool owned = false;       // has an owner window
    BoxIcon icon = BoxIcon::None;
};
// A visible message box of the process (file dialogs are not taken for one).
HWND WaitMessageBox(DWORD processId, DWORD timeoutMs = DefaultTimeoutMs);
MessageBoxInfo ReadMessageBox(HWND box);
// The text a box shows, but for the line breaks it added to fit a long word on the screen.
std::string WithoutAddedBreaks(const std::string& shown, const std::string& expected);
// Presses the box's button and waits until the box has gone.
bool AnswerMessageBox(HWND box, int buttonId, DWORD timeoutMs = DefaultTimeoutMs);
const char* BoxIconName(BoxIcon icon);
inline void PrintTo(BoxIcon icon, std::ostream* out) { *out << BoxIconName(icon); }

} // namespace e2e
