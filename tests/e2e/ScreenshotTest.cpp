// Pictures of the windows for a person to look at; they are not compared with anything.
#include <cstdio>

#include "ExtractorTest.h"
#include "Pictures.h"
#include "Screen.h"

namespace e2e {
namespace {

// Where a person finds the file: drive Z: is the Linux root.
std::string UnixPath(std::string path)
{
    if (path.rfind("Z:", 0) != 0)
        return path;
    path.erase(0, 2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

class Screenshot : public ExtractorTest {
protected:
    void Save(HWND window, const char* name)
    {
        const std::string path = ScreenshotFolder() + "\\" + name;
        ASSERT_TRUE(SaveWindowPicture(window, path)) << path;
        // The picture covers the whole window: width and height as the BMP header records them.
        const std::string file = ReadWholeFile(path);
        ASSERT_GT(file.size(), 26u);
        const auto read32 = [&](std::size_t at) {
            return static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8 |
                   static_cast<unsigned char>(file[at + 2]) << 16 | static_cast<unsigned char>(file[at + 3]) << 24;
        };
        EXPECT_EQ(read32(18), WindowSize(window).cx);
        EXPECT_EQ(read32(22), WindowSize(window).cy);
        std::printf("screenshot: %s\n", UnixPath(path).c_str());
    }
};

TEST_F(Screenshot, OfTheMainAboutAndHelpWindows)
{
    scratch.WriteFile("cd\\game1.bmp", BitmapFile(0x2060C0));
    const MainWindow window = StartAndShow(
        {{Tab("Game1", "RAR", "GAME1.RAR", "", "game1.bmp"), Tab("Tools", "ZIP", "\\tools.zip", "Utilities")},
         {Button("Press Here", "INSTALL.EXE"), Button("Read me", "notepad.exe readme.txt")},
         "Games"});
    Save(window.form, "extract-main.bmp");

    ASSERT_TRUE(Click(window.about));
    const HWND about = WaitTopWindow(run->Id(), "TAboutForm");
    ASSERT_TRUE(about);
    Save(about, "extract-about.bmp");
    PostClose(about);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(about); }));

    const HWND help = WaitTopWindow(run->Id(), "TNoDataForm", false);
    ASSERT_TRUE(help);
    ShowWindow(help, SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(help) != FALSE; }));
    Save(help, "extract-help.bmp");
    ShowWindow(help, SW_HIDE);
    ExpectExitByButton(window);
}

} // namespace
} // namespace e2e
