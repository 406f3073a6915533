#pragma once
// The extractor as the tests meet it: a stamped copy placed in a scratch folder, started
// as a separate process, and its main window with the controls a user sees.
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "Driver.h"
#include "ProjectData.h"
#include "Scratch.h"

// For comparing and printing places in test expectations.
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, const POINT& p) { return out << "(" << p.x << "," << p.y << ")"; }

namespace e2e {

// Where the main window's controls stand, relative to their parents' client areas.
constexpr POINT InstalltoDesignPlace{16, 32};
constexpr int IconShift = 40;

struct MainWindow {
    HWND form = nullptr;
    HWND mainTab = nullptr;
    HWND icon = nullptr;
    HWND installto = nullptr;
    HWND drive = nullptr;
    HWND directory = nullptr;
    HWND extraButtons[3] = {};
    HWND install = nullptr;
    HWND exit = nullptr;
    HWND about = nullptr;
    HWND notice = nullptr;
};

// Writes the project with the writer both programs share.
void WriteProject(const Scratch& scratch, const std::string& name, const orbelin::ProjectData& project);
// Copies the built extractor to name and stamps it for the data file (relative names).
void PlaceExtractor(const Scratch& scratch, const std::string& name, const std::string& dataFile);
// Copies the built extractor to name as the build left it, without a stamp.
void PlaceUnstampedExtractor(const Scratch& scratch, const std::string& name);
// Copies the stand-in program to name; it logs each start to standin.log beside it.
void PlaceStandin(const Scratch& scratch, const std::string& name);

class ExtractorRun {
public:
    // Starts the program with parameters (appended after its quoted path) in startFolder.
    ExtractorRun(const std::string& program, const std::string& parameters, const std::string& startFolder);

    Process& process() { return process_; }
    DWORD Id() const { return process_.Id(); }

    // The visible main window with its controls; throws with what the program shows
    // instead when there is none in time.
    MainWindow WaitMainWindow();
    // The program's exit code when it ends by itself, having shown no window on the way;
    // throws when it shows one or does not end in time.
    DWORD WaitSilentEnd();
    // Presses Exit and returns the exit code; nothing when the program does not end.
    std::optional<DWORD> ExitWithButton(const MainWindow& window);

private:
    Process process_;
};

// The extractor's main window with its controls; throws when one is missing.
MainWindow MainWindowOf(HWND form);
// The label's place relative to MainTab.
POINT InstalltoPlace(const MainWindow& window);
// Every child of the window and of MainTab with class, text, place and visibility, for
// comparing the window before and after something that should leave it alone.
std::string MainWindowState(const MainWindow& window);
// The children of a window as text, for failure messages.
std::string DescribeChildren(HWND parent);

} // namespace e2e
