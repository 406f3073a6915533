#include "ExtractorRun.h"

#include <sstream>
#include <stdexcept>

#include "DataFile.h"
#include "Stamp.h"
#include "WinFileSystem.h"

namespace e2e {

namespace {

constexpr POINT ExtraButtonPlaces[3] = {{392, 64}, {392, 96}, {392, 128}};
constexpr POINT InstallPlace{392, 160};
constexpr POINT ExitPlace{392, 192};

std::string BuiltProgram(const std::string& name) { return BinFolder() + "\\" + name; }

HWND OnlyChild(HWND parent, const std::string& className, const char* role)
{
    const auto found = ChildrenOfClass(parent, className);
    if (found.size() != 1)
        throw std::runtime_error(std::string(role) + ": expected one " + className + " child, found " +
                                 std::to_string(found.size()) + " among\n" + DescribeChildren(parent));
    return found.front().hwnd;
}

HWND ButtonAt(HWND parent, POINT place, const char* role)
{
    if (HWND button = ChildAt(parent, "Button", place))
        return button;
    throw std::runtime_error(std::string(role) + ": no button at (" + std::to_string(place.x) + "," +
                             std::to_string(place.y) + ") among\n" + DescribeChildren(parent));
}

// What the program shows instead of the awaited window, for the failure message.
std::string WhatItShows(Process& process)
{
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
    text << child.className << " \"" << child.text << "\" at " << at.x << "," << at.y << " size "
         << child.rect.right - child.rect.left << "x" << child.rect.bottom - child.rect.top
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
    PlaceUnstampedExtractor(scratch, name);
    winui::WinFileSystem files;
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

ExtractorRun::ExtractorRun(const std::string& program, const std::string& parameters,
                           const std::string& startFolder)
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
    window.mainTab = OnlyChild(window.form, "SysTabControl32", "MainTab");
    window.about = OnlyChild(window.form, "Button", "About");
    window.notice = OnlyChild(window.form, "Static", "notice label");
    window.icon = OnlyChild(window.mainTab, "WinuiPicture", "Icon");
    window.installto = OnlyChild(window.mainTab, "Static", "Installto");
    window.drive = OnlyChild(window.mainTab, "ComboBox", "Drive");
    window.directory = OnlyChild(window.mainTab, "ListBox", "Directory");
    for (int n = 0; n < 3; ++n)
        window.extraButtons[n] = ButtonAt(window.mainTab, ExtraButtonPlaces[n], "extra button");
    window.install = ButtonAt(window.mainTab, InstallPlace, "Install");
    window.exit = ButtonAt(window.mainTab, ExitPlace, "Exit");
    return window;
}

DWORD ExtractorRun::WaitSilentEnd()
{
    std::optional<DWORD> code;
    const bool ended = WaitUntil([&] {
        if (HasVisibleWindow(Id()))
            throw std::runtime_error("expected a silent end; the program shows " + WhatItShows(process_));
        code = process_.WaitExit(0);
        return code.has_value();
    });
    if (!ended)
        throw std::runtime_error("expected a silent end; the program still runs and shows " +
                                 WhatItShows(process_));
    return *code;
}

std::optional<DWORD> ExtractorRun::ExitWithButton(const MainWindow& window)
{
    PostClick(window.exit);
    return process_.WaitExit();
}

HWND ChildAt(HWND parent, const std::string& className, POINT place)
{
    for (const auto& child : ChildrenOfClass(parent, className))
        if (OffsetInParent(child.hwnd) == place)
            return child.hwnd;
    return nullptr;
}

POINT InstalltoPlace(const MainWindow& window) { return OffsetInParent(window.installto); }

std::string MainWindowState(const MainWindow& window)
{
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
