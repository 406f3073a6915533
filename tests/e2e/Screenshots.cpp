// Pictures of the programs' windows for a person to look at; scripts/screenshots.sh makes
// them for the README. They are not compared with anything, and not part of the test run.
#include "EditorTest.h"

#include <commctrl.h>

#include <cstdio>

#include "ArchiveMaker.h"
#include "ExtractorTest.h"
#include "MakeZip.h"
#include "Pictures.h"
#include "Screen.h"

namespace e2e {
namespace {

// Saves what the screen shows in rect as NAME.bmp in the screenshot folder.
void SaveRect(const RECT& rect, const char* name)
{
    // The name comes without an extension; ".bmp" is added here.
    const std::string path = ScreenshotFolder() + "\\" + name + ".bmp";
    ASSERT_TRUE(SaveScreenPicture(rect, path)) << path;
    // The picture covers the whole rectangle: width and height as the BMP header records them.
    const std::string file = ReadWholeFile(path);
    // At least 26 bytes are needed so that the two 4-byte reads at offsets 18 and 22 stay inside
    // the file.
    ASSERT_GT(file.size(), 26u);
    // Reads a little-endian 32-bit value, the byte order BMP headers use.
    const auto read32 = [&](std::size_t at) {
        return static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8 |
               static_cast<unsigned char>(file[at + 2]) << 16 | static_cast<unsigned char>(file[at + 3]) << 24;
    };
    // Offsets 18 and 22 hold biWidth and biHeight, just after the 14-byte file header. The height
    // is positive because WriteBmp stores rows bottom-up.
    EXPECT_EQ(read32(18), static_cast<unsigned>(rect.right - rect.left));
    EXPECT_EQ(read32(22), static_cast<unsigned>(rect.bottom - rect.top));
    std::printf("screenshot: %s\n", HostPath(path).c_str()); // where a person finds it
}

void Save(HWND window, const char* name)
{
    // A missing window fails here with the picture's name, rather than saving a picture of an
    // empty rectangle.
    ASSERT_TRUE(window) << name;
    RECT rect;
    GetWindowRect(window, &rect);
    SaveRect(rect, name);
}

// The project shown in the editor pictures: three tabs, the first of which names the disk.ico that
// the test writes.
const orbelin::ProjectData Demo{{Tab("Demo Game", "RAR", "D:\\GAME.RAR", "", "disk.ico"),
                                 Tab("Tools", "ZIP", "D:\\TOOLS.ZIP", "Demo Tools"),
                                 Tab("Extras", "ACE", "D:\\EXTRAS.ACE")},
                                {Button("Read Me", "notepad.exe D:\\README.TXT"), Button("Setup", "D:\\SETUP.EXE")},
                                "C:\\Orbelin Demo"};

class ExtractorPictures : public ExtractorTest {};

TEST_F(ExtractorPictures, MainAboutAndHelpWindows)
{
    // The picture that the first tab below names as its last argument.
    scratch.WriteFile("cd\\game1.bmp", BitmapFile(0x2060C0));
    const MainWindow window =
        StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR", "", "game1.bmp"),
                       Tab("Tools", "ZIP", "\\tools.zip", "Utilities")},
                      {Button("Press Here", "INSTALL.EXE"), Button("Read me", "notepad.exe readme.txt")},
                      "Games"});
    Save(window.form, "extract-main");

    ASSERT_TRUE(Click(window.about));
    const HWND about = WaitTopWindow(run->Id(), "TAboutForm");
    Save(about, "extract-about");
    // After closing About, the test waits until it is hidden, so it does not cover the help window
    // in the next picture.
    PostClose(about);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(about); }));

    // Unlike About, the help window is looked for while hidden and is shown by the test itself.
    const HWND help = WaitTopWindow(run->Id(), "TNoDataForm", false);
    ASSERT_TRUE(help);
    ShowWindow(help, SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(help) != FALSE; }));
    Save(help, "extract-help");
    // Hidden again before the exit, so the window is left as the program had it.
    ShowWindow(help, SW_HIDE);
    ExpectExitByButton(window);
}

class EditorPictures : public EditorTest {
protected:
    // The window, brought to the front, once it shows.
    HWND Shown(const char* className)
    {
        const HWND form = WaitTopWindow(Id(), className);
        if (form)
            SetForegroundWindow(form);
        return form;
    }
};

TEST_F(EditorPictures, MainWindowMenuAndDialogs)
{
    scratch.WriteFile("start\\disk.ico", IconFile(0x2E8B57));
    // The path is quoted so that a space in the scratch path stays part of one parameter.
    const EditorWindow window = StartAndShow("\"" + PlaceProject("demo.obq", Demo) + "\"");
    ASSERT_TRUE(SelectListItem(window.tabList, 0));
    Save(window.form, "editor-main");

    // The File menu with Export highlighted, and its hint beside it.
    PressKeysIn(window.form, "alt+f");
    // "#32768" is the window class of an open menu.
    ASSERT_TRUE(WaitTopWindow(Id(), "#32768"));
    PressKeys("Down Down Down Down");
    // "tooltips_class32" is the common-controls tooltip class, which the menu hint uses.
    const HWND hint = WaitTopWindow(Id(), "tooltips_class32");
    RECT shown;
    GetWindowRect(window.form, &shown);
    // The form, the menu and the hint are joined into one rectangle so that the picture holds all
    // three.
    for (HWND part : {WaitTopWindow(Id(), "#32768"), hint}) {
        RECT rect;
        if (part && GetWindowRect(part, &rect))
            UnionRect(&shown, &shown, &rect);
    }
    // Adds a 2-pixel margin on every side.
    InflateRect(&shown, 2, 2);
    SaveRect(shown, "editor-menu");
    // The first Escape closes the menu, and the second leaves the menu bar.
    PressKeys("Escape Escape");

    ASSERT_TRUE(Click(window.addTab));
    const HWND addTag = Shown("TTabAddForm");
    // Typed in so the picture shows the dialog filled in.
    SetTextOf(ChildNamed(addTag, "NewTag"), "Bonus Levels");
    Save(addTag, "editor-add-tag");
    ASSERT_TRUE(Click(ChildNamed(addTag, "NewTagCancel")));

    ASSERT_TRUE(Click(window.tabEdit));
    const HWND editTab = Shown("TTabEditForm");
    Save(editTab, "editor-edit-tab");
    ASSERT_TRUE(Click(ChildNamed(editTab, "Cancel")));

    ASSERT_TRUE(SelectListItem(window.buttonsList, 0));
    ASSERT_TRUE(Click(window.buttonEdit));
    const HWND editButton = Shown("TEditButtonForm");
    Save(editButton, "editor-edit-button");
    ASSERT_TRUE(Click(ChildNamed(editButton, "Cancel")));

    ASSERT_TRUE(Click(window.buttonAdd));
    const HWND createButton = Shown("TButtonAddForm");
    SetTextOf(ChildNamed(createButton, "NewName"), "Web site");
    Save(createButton, "editor-create-button");
    ASSERT_TRUE(Click(ChildNamed(createButton, "Cancel")));

    CloseWithoutQuestion(window);
}

// The check before export with "Test the archives": the Export window while the check reads
// the archives, and what it found in them.
TEST_F(EditorPictures, ExportWindowAndTheCheckOfTheArchives)
{
    scratch.CreateFolder("cd");
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_windows.rar", "cd\\GAME.RAR");
    // One entry name climbs above the folder it would be unpacked into.
    std::string tools = orbelin::test::MakeZip({{.name = "../AUTOEXEC.BAT", .data = "@echo off"},
                                                {.name = "README.TXT", .data = "Read me first."}});
    // Changes one byte of the stored text after the archive is built, so that entry no longer
    // matches what the archive recorded for it.
    tools[tools.find("Read me first.")] = 'r';
    scratch.WriteFile("cd\\TOOLS.ZIP", tools);
    MakeZip(scratch, "cd\\MOVIES.ZIP", "deflated", {{"INTRO.AVI", "zeros:2000000000"}});
    const EditorWindow window =
        StartAndShow("\"" +
                     PlaceProject("demo.obq", {{Tab("Demo Game", "RAR", scratch.Join("cd\\GAME.RAR")),
                                                Tab("Tools", "ZIP", scratch.Join("cd\\TOOLS.ZIP")),
                                                Tab("Movies", "ZIP", scratch.Join("cd\\MOVIES.ZIP"))},
                                               {Button("Read Me", "notepad.exe README.TXT")},
                                               "C:\\Orbelin Demo"}) +
                     "\"");
    PressKeysIn(window.form, "ctrl+e");
    const HWND exportForm = Shown("TExportForm");
    // Points the export's CD root at the folder that holds the three archives.
    ASSERT_TRUE(OpenFolderInList(ChildNamed(exportForm, "CDRoot"), scratch.Join("cd")));
    SetTextOf(ChildNamed(exportForm, "ImageFile"), Files("DEMO.ISO"));
    // Posted rather than sent, and then the box is polled until it reads as checked.
    PostClick(ChildNamed(exportForm, "TestArchives"));
    const HWND progress = ChildNamed(exportForm, "CheckProgress");
    ASSERT_TRUE(WaitUntil([&] {
        return SendMessageA(ChildNamed(exportForm, "TestArchives"), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }));
    Save(exportForm, "editor-export");

    // Posted so the test is free to watch the progress bar while the check runs.
    PostClick(ChildNamed(exportForm, "Export"));
    // Waits until the bar passes that position, so the next picture shows the check under way.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(progress, PBM_GETPOS, 0, 0) > 750; }));
    Save(exportForm, "editor-export-check");
    // The findings window follows the check, so it is waited for only after the progress picture.
    const HWND findings = Shown("TFindingsForm");
    Save(findings, "editor-findings");
    ASSERT_TRUE(Click(ChildNamed(findings, "Cancel")));
    // The export window is posted a close message before the main window is closed.
    PostClose(exportForm);
    CloseWithoutQuestion(window);
}

} // namespace
} // namespace e2e
