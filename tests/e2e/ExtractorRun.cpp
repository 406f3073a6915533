#include "ExtractorRun.h"

#include <sstream>
#include <stdexcept>

#include "DataFile.h"
#include "Stamp.h"
#include "WinFileSystem.h"

namespace e2e {

namespace {

std::string BuiltProgram(const std::string& name) { return BinFolder() + "\\" + name; }

// What the program shows instead of the awaited window, for the failure message.
std::string WhatItShows(Process& process)
{
    // Checked in order: an ended program gives its exit code, then a showing message box gives its
    // caption and text, else every top window gives its class and visibility.
    if (!process.Running())
        return "the program ended with code " + std::to_string(*process.WaitExit(0));
    if (HWND box = WaitMessageBox(process.Id(), 0)) {
        const auto info = ReadMessageBox(box);
        return "a message box \"" + info.caption + "\": \"" + info.text + "\"";
    }
    std::string shown = "windows:";
    for (HWND window : TopWindows(process.Id(), ""))
        shown += " " + ClassOf(window) + (IsWindowVisible(window) ? "(visible)" : "(hidden)");
    return shown;
}

std::string Describe(const WindowInfo& child)
{
    const POINT at = OffsetInParent(child.hwnd);
    std::ostringstream text;
    // Gives the name (when set), class, text, offset in the parent, size from the rect and
    // visibility, e.g. "Exit TButton "Exit" at 10,20 size 75x25 visible".
    text << (child.name.empty() ? "" : child.name + " ") << child.className << " \"" << child.text << "\" at " << at.x
         << "," << at.y << " size " << child.rect.right - child.rect.left << "x" << child.rect.bottom - child.rect.top
         << (child.visible ? " visible" : " hidden");
    return text.str();
}

} // namespace

void WriteProject(const Scratch& scratch, const std::string& name, const orbelin::ProjectData& project)
{
    scratch.WriteFile(name, orbelin::DataFileText(project));
}

void PlaceExtractor(const Scratch& scratch, const std::string& name, const std::string& dataFile)
{
    // The copy must be made, and the data file already written, before stamping, since the
    // checksum is calculated from the data file and written into the copy.
    PlaceUnstampedExtractor(scratch, name);
    os::WinFileSystem files;
    orbelin::StampExtractor(files, scratch.Join(name), orbelin::CalcDataFileChecksum(files, scratch.Join(dataFile)));
}

void PlaceUnstampedExtractor(const Scratch& scratch, const std::string& name)
{
    scratch.CopyIn(BuiltProgram("extract.exe"), name);
}

void PlaceStandin(const Scratch& scratch, const std::string& name)
{
    scratch.CopyIn(BuiltProgram("standin.exe"), name);
}

ExtractorRun::ExtractorRun(const std::string& program, const std::string& parameters, const std::string& startFolder)
    : process_("\"" + program + "\"" + (parameters.empty() ? "" : " " + parameters), startFolder)
{
}

MainWindow ExtractorRun::WaitMainWindow()
{
    const HWND form = WaitTopWindow(Id(), "TMainForm");
    if (!form)
        throw std::runtime_error("no visible main window; instead " + WhatItShows(process_));
    return MainWindowOf(form);
}

MainWindow MainWindowOf(HWND form)
{
    MainWindow window;
    window.form = form;
    window.mainTab = ChildNamed(form, "MainTab");
    window.about = ChildNamed(form, "About");
    window.notice = ChildNamed(form, "Notice");
    window.icon = ChildNamed(form, "Icon");
    window.installto = ChildNamed(form, "Installto");
    window.drive = ChildNamed(form, "Drive");
    window.directory = ChildNamed(form, "Directory");
    // The three extra buttons are named Button1 to Button3 and fill extraButtons[0] to [2].
    for (int n = 0; n < 3; ++n)
        window.extraButtons[n] = ChildNamed(form, "Button" + std::to_string(n + 1));
    window.install = ChildNamed(form, "Install");
    window.exit = ChildNamed(form, "Exit");
    return window;
}

DWORD ExtractorRun::WaitSilentEnd()
{
    std::optional<DWORD> code;
    // Polls until the process ends, and any visible window at any poll throws at once. WaitExit(0)
    // only checks for an exit, without waiting. If the wait gives up first, the throw reports what
    // the still running program shows.
    const bool ended = WaitUntil([&] {
        if (HasVisibleWindow(Id()))
            throw std::runtime_error("expected a silent end; the program shows " + WhatItShows(process_));
        code = process_.WaitExit(0);
        return code.has_value();
    });
    if (!ended)
        throw std::runtime_error("expected a silent end; the program still runs and shows " + WhatItShows(process_));
    return *code;
}

std::optional<DWORD> ExtractorRun::ExitWithButton(const MainWindow& window)
{
    PostClick(window.exit);
    return process_.WaitExit();
}

POINT InstalltoPlace(const MainWindow& window) { return OffsetInParent(window.installto); }

std::string MainWindowState(const MainWindow& window)
{
    // Lists the form's and the tab control's children, then the selected tab and each tab's text,
    // one item per line.
    std::string state = DescribeChildren(window.form) + DescribeChildren(window.mainTab);
    state += "selected tab " + std::to_string(SelectedTab(window.mainTab)) + "\n";
    for (const auto& text : TabTexts(window.mainTab))
        state += "tab \"" + text + "\"\n";
    return state;
}

std::string DescribeChildren(HWND parent)
{
    std::string text;
    for (const auto& child : Children(parent))
        text += "  " + Describe(child) + "\n";
    return text;
}

} // namespace e2e
