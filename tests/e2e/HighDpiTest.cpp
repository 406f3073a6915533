// The extractor's windows on a screen of more than 96 DPI: every place and size of their
// tables, and their fonts, scaled by DPI / 96; pictures stretched with their boxes. Run in a
// Wine prefix whose screen is set to the DPI that ORBELIN_SCREEN_DPI names.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "ExtractorTest.h"
#include "Font.h"
#include "MakeZip.h"
#include "Pictures.h"
#include "Screen.h"

namespace e2e {
namespace {

// The single colour of the icon bitmap. The capture check compares every captured pixel with this
// value as a plain 32-bit number.
constexpr unsigned IconColour = 0x2060C0;

// Reads the vertical logical DPI from the screen's device context and releases the context before
// returning.
int ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

class HighDpi : public ExtractorTest {
protected:
    void SetUp() override
    {
        // This has to come before any measuring, so that GetDeviceCaps, window rectangles and
        // screen captures in this test process all use physical pixels.
        SetProcessDPIAware(); // the screen's own pixels, not a 96-DPI view of them
        const char* wanted = std::getenv("ORBELIN_SCREEN_DPI");
        ASSERT_TRUE(wanted) << "ORBELIN_SCREEN_DPI must name the DPI the screen is set to";
        // The only check of the parsed number is the comparison with the screen's DPI on the next
        // line; a run at the wrong DPI stops here, before any window is started.
        dpi = std::atoi(wanted);
        ASSERT_EQ(ScreenDpi(), dpi) << "the screen is not at the DPI this run is for";
    }

    // A length of the tables on this screen, exact; the windows round it to a pixel.
    double Scaled(int length) const { return length * dpi / 96.0; }

    // One pixel of slack in either direction covers the window's rounding. At 144 DPI the sizes
    // 484 and 276 must give 726 and 414; at 120 DPI a width of 473 gives 591.25, so 591 or 592
    // both pass.
    void ExpectScaledSize(SIZE size, int width, int height) const
    {
        EXPECT_NEAR(size.cx, Scaled(width), 1.0) << "width " << width << " at 96 DPI";
        EXPECT_NEAR(size.cy, Scaled(height), 1.0) << "height " << height << " at 96 DPI";
    }

    // As ExpectControls, with places and sizes scaled.
    void ExpectScaledControls(HWND parent, const std::vector<ExpectedControl>& controls) const
    {
        // Unlike ExpectControls, an AnyWidth label is not checked against its parent's width here,
        // because ExpectSizedToText measures labels separately.
        for (const auto& expected : controls) {
            SCOPED_TRACE(expected.name);
            const HWND control = ChildNamed(parent, expected.name);
            ASSERT_EQ(GetParent(control), parent) << "lies in another window than the table's";
            EXPECT_EQ(ClassOf(control), expected.className);
            const POINT at = OffsetInParent(control);
            EXPECT_NEAR(at.x, Scaled(expected.left), 1.0) << "left " << expected.left << " at 96 DPI";
            EXPECT_NEAR(at.y, Scaled(expected.top), 1.0) << "top " << expected.top << " at 96 DPI";
            const SIZE size = WindowSize(control);
            if (expected.width != AnyWidth) {
                EXPECT_NEAR(size.cx, Scaled(expected.width), 1.0);
            }
            if (expected.height != AnyHeight) {
                EXPECT_NEAR(size.cy, Scaled(expected.height), 1.0);
            }
            EXPECT_EQ(IsWindowVisible(control) != FALSE, expected.visible);
            // AnyText gets no special treatment here, so a table passed to this method compares
            // any text other than TextUnset literally.
            if (expected.text != TextUnset) {
                EXPECT_EQ(TextOf(control), expected.text);
            }
        }
    }

    // A label sized to its text in the font of this face and height at 96 DPI, scaled; the
    // face is the one the windows use, which may stand in for the named one.
    void ExpectSizedToText(HWND label, const char* face, int pixelHeight) const
    {
        ASSERT_TRUE(label);
        LOGFONTA wanted{};
        // MulDiv rounds to the nearest integer, so 11 px at 144 DPI becomes 17 (from 16.5) and at
        // 120 DPI becomes 14 (from 13.75). The negative sign asks the font mapper for that
        // character height rather than a cell height.
        wanted.lfHeight = -MulDiv(pixelHeight, dpi, 96);
        wanted.lfWeight = FW_NORMAL;
        wanted.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(wanted.lfFaceName, winui::InstalledFaceOrSubstitute(face).c_str(), LF_FACESIZE);
        const HFONT font = CreateFontIndirectA(&wanted);
        // The memory DC is used only for measuring: DT_CALCRECT makes DrawTextA grow bounds to fit
        // the text without drawing. The font is deselected before it is deleted, so the DC never
        // holds a deleted object.
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, font);
        const std::string text = TextOf(label);
        RECT bounds{0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(font);
        SCOPED_TRACE("label \"" + text + "\" in " + face);
        // bounds starts at (0, 0), so its right and bottom edges are the text's width and height
        // in pixels.
        EXPECT_NEAR(WindowSize(label).cx, bounds.right, 1);
        EXPECT_NEAR(WindowSize(label).cy, bounds.bottom, 1);
    }

    // A picture of the window for a person to look at, beside those of the other tests.
    void SavePicture(HWND window, const char* name) const
    {
        // The DPI is part of the file name, so pictures taken at different DPIs do not overwrite
        // each other.
        const std::string path = ScreenshotFolder() + "\\extract-" + name + "-" + std::to_string(dpi) + "dpi.bmp";
        EXPECT_TRUE(SaveWindowPicture(window, path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
    }

    // Starts the extractor on a project whose first tab shows an icon, with three extra buttons.
    HWND StartMainWindow()
    {
        // The bitmap lies beside the data file, matching the relative name "a.bmp" in the first
        // tab's icon field.
        scratch.WriteFile("cd\\a.bmp", BitmapFile(IconColour));
        // The project has two tabs, only the first with an icon, three extra buttons that fill all
        // three button slots, and an empty target folder.
        PlaceProject({{Tab("A", "RAR", "A.RAR", "", "a.bmp"), Tab("B", "ZIP", "B.ZIP")},
                      {Button("One", "one.exe"), Button("Two", "two.exe"), Button("Three", "three.exe")},
                      ""});
        // This may return null; each caller asserts that a window was found before using it.
        return WaitTopWindow(Start().Id(), "TMainForm");
    }

    void ExitWithButton(HWND form)
    {
        // The extractor is expected to end with exit code 0 after Exit is clicked; an empty
        // optional from WaitExit fails the check.
        PostClick(ChildNamed(form, "Exit"));
        EXPECT_EQ(run->process().WaitExit(), std::optional<DWORD>(0));
    }

    int dpi = 96;
};

TEST_F(HighDpi, MainWindowIsItsTableScaled)
{
    const HWND form = StartMainWindow();
    ASSERT_TRUE(form) << "no main window";
    // These are the main form's client sizes at 96 DPI; at 144 DPI they must come to 726 by 414.
    ExpectScaledSize(ClientSize(form), 484, 276);
    ExpectCentredOnScreen(form);
    ExpectScaledControls(form, {
                                   {"MainTab", "SysTabControl32", 8, 8, 473, 233, true, TextUnset},
                                   {"About", "Button", 400, 248, 75, 25, true, "About"},
                                   {"Notice", "Static", 8, 256, AnyWidth, AnyHeight, true, TextUnset},
                               });
    // The notice label is measured in MS Sans Serif at 11 px, and the Installto label in Arial at
    // 21 px.
    ExpectSizedToText(ChildNamed(form, "Notice"), "MS Sans Serif", 11);
    const HWND mainTab = ChildNamed(form, "MainTab");
    ExpectScaledControls(mainTab,
                         {
                             {"Icon", "WinuiPicture", 16, 26, 32, 32, true, TextUnset},
                             {"Installto", "Static", 16 + IconShift, 32, AnyWidth, AnyHeight, true, "Install A to:"},
                             {"Drive", "ComboBox", 16, 64, 369, 19, true, TextUnset},
                             {"Directory", "ListBox", 16, 88, 369, 129, true, TextUnset},
                             {"Button1", "Button", 392, 64, 75, 25, true, "One"},
                             {"Button2", "Button", 392, 96, 75, 25, true, "Two"},
                             {"Button3", "Button", 392, 128, 75, 25, true, "Three"},
                             {"Install", "Button", 392, 160, 75, 25, true, "Install"},
                             {"Exit", "Button", 392, 192, 75, 25, true, "Exit"},
                         });

    ExpectSizedToText(ChildNamed(mainTab, "Installto"), "Arial", 21);

    // The tab icon, a 32 x 32 bitmap of one colour, fills its scaled box.
    const HWND icon = ChildNamed(mainTab, "Icon");
    RECT box;
    GetWindowRect(icon, &box);
    std::size_t otherPixels = 0;
    // Capture is retried until the icon has been painted; otherPixels keeps the last attempt's
    // count for the failure message.
    EXPECT_TRUE(WaitUntil([&] {
        const Pixels shown = CaptureScreen(box);
        otherPixels = static_cast<std::size_t>(std::count_if(shown.data.begin(), shown.data.end(),
                                                             [](std::uint32_t pixel) { return pixel != IconColour; }));
        // An empty capture counts as a failure, because count_if over no pixels would give 0 and
        // pass by accident.
        return !shown.data.empty() && otherPixels == 0;
    })) << otherPixels
        << " pixels of the icon's box show something else than the icon";

    SavePicture(form, "main");
    ExitWithButton(form);
}

TEST_F(HighDpi, AboutWindowIsItsTableScaled)
{
    const HWND form = StartMainWindow();
    ASSERT_TRUE(form) << "no main window";
    ASSERT_TRUE(Click(ChildNamed(form, "About")));
    // The About window is looked for among the top windows of the same extractor process.
    const HWND about = WaitTopWindow(run->Id(), "TAboutForm");
    ASSERT_TRUE(about) << "no About window";

    ExpectScaledSize(ClientSize(about), 489, 325);
    ExpectCentredOnScreen(about);
    ExpectScaledControls(about, {
                                    {"Label1", "Static", 8, 16, AnyWidth, AnyHeight, true, "Orbelin V1.2"},
                                    {"Memo1", "Edit", 8, 32, 201, 105, true, TextUnset},
                                    {"Label2", "Static", 8, 144, AnyWidth, AnyHeight, true, "Contact info:"},
                                    {"Label3", "Static", 8, 160, AnyWidth, AnyHeight, true, TextUnset},
                                    {"Label4", "Static", 8, 176, AnyWidth, AnyHeight, true, TextUnset},
                                    {"Label5", "Static", 8, 192, AnyWidth, AnyHeight, true, TextUnset},
                                    {"Label6", "Static", 56, 192, AnyWidth, AnyHeight, true, TextUnset},
                                    {"Label7", "Static", 24, 208, AnyWidth, AnyHeight, true, TextUnset},
                                    {"Label8", "Static", 8, 232, AnyWidth, AnyHeight, true, TextUnset},
                                    {"Button1", "Button", 72, 288, 75, 25, true, "OK"},
                                    {"Panel1", "WinuiPanel", 216, 32, 265, 273, true, "Panel1"},
                                });
    // Every Static child is measured, including those whose text the table leaves unchecked, all
    // in MS Sans Serif at 11 px.
    for (const auto& label : ChildrenOfClass(about, "Static"))
        ExpectSizedToText(label.hwnd, "MS Sans Serif", 11);
    const HWND panel = ChildNamed(about, "Panel1");
    ExpectScaledControls(panel, {{"Image1", "WinuiPicture", 8, 8, 250, 252, true, TextUnset}});

    // The logo's gradient reaches the right and bottom edges of its scaled box: drawn at
    // its own size it would leave the panel's face there.
    const HWND image = ChildNamed(panel, "Image1");
    RECT panelRect;
    GetWindowRect(panel, &panelRect);
    // This one-pixel rectangle, 4 pixels inside the panel's top-left corner, supplies the panel's
    // face colour to compare the logo's edges against.
    const RECT faceSpot{panelRect.left + 4, panelRect.top + 4, panelRect.left + 5, panelRect.top + 5};
    RECT box;
    GetWindowRect(image, &box);
    std::size_t faceOnEdges = 0;
    EXPECT_TRUE(WaitUntil([&] {
        const Pixels shown = CaptureScreen(box);
        const Pixels face = CaptureScreen(faceSpot);
        // Fewer than 1000 distinct colours in the box is taken to mean that the gradient has not
        // been drawn yet, so the attempt is repeated.
        if (shown.data.empty() || face.data.empty() ||
            std::set<std::uint32_t>(shown.data.begin(), shown.data.end()).size() < 1000)
            return false; // not painted yet
        faceOnEdges = 0;
        // The index y * width + width - 1 is the last pixel of row y; the next loop walks the last
        // row, so the corner pixel is counted twice. At 144 DPI the 250 by 252 box becomes 375 by
        // 378, giving 378 + 375 checks.
        for (int y = 0; y < shown.height; ++y)
            faceOnEdges += shown.data[static_cast<std::size_t>(y * shown.width + shown.width - 1)] == face.data[0];
        for (int x = 0; x < shown.width; ++x)
            faceOnEdges += shown.data[static_cast<std::size_t>((shown.height - 1) * shown.width + x)] == face.data[0];
        return faceOnEdges == 0;
    })) << faceOnEdges
        << " pixels on the logo's right and bottom edges show the panel";

    SavePicture(about, "about");
    // The About window is closed first, before Exit is pressed on the main form.
    PostClose(about);
    ExitWithButton(form);
}

// The unpacking program's window, held by Cancel's question while it is measured.
TEST_F(HighDpi, UnpackWindowIsItsTableScaled)
{
    // A very large zero-filled entry keeps the unpacking running long enough for its window to be
    // measured.
    MakeZip(scratch, "HUGE.ZIP", "deflated", {{"huge.bin", "zeros:4000000000"}});
    // The unpacking program is started directly from the bin folder, with the scratch root as its
    // current folder and "out" as its target.
    Process program(BinFolder() + "\\pkunzip /o \"HUGE.ZIP\"  \"" + scratch.Join("out") + "\"", scratch.Join(""));
    const HWND form = WaitTopWindow(program.Id(), "TUnpackForm");
    ASSERT_TRUE(form) << "no unpacking window";
    // Escape raises Cancel's question, and the window stays still while that question is open and
    // is being measured.
    PostKey(form, VK_ESCAPE);
    const HWND question = WaitMessageBox(program.Id());
    ASSERT_TRUE(question);

    ExpectScaledSize(ClientSize(form), 420, 125);
    ExpectCentredOnScreen(form);
    ExpectScaledControls(form, {
                                   {"FolderLabel", "Static", 12, 12, AnyWidth, AnyHeight, true, "Folder:"},
                                   {"Folder", "Static", 64, 12, 344, 16, true, TextUnset},
                                   {"FileLabel", "Static", 12, 34, AnyWidth, AnyHeight, true, "File:"},
                                   {"File", "Static", 64, 34, 344, 16, true, TextUnset},
                                   {"Progress", "msctls_progress32", 12, 58, 396, 18, true, TextUnset},
                                   {"Cancel", "Button", 172, 88, 75, 25, true, "Cancel"},
                               });
    // The question box is moved out of the picture without being resized, reordered or activated,
    // so that only the form is captured.
    SetWindowPos(question, nullptr, -4000, -4000, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); // out of the picture
    SaveWindowPicture(form, ScreenshotFolder() + "\\unpack-" + std::to_string(dpi) + "dpi.bmp");

    // Answering Yes cancels the unpacking, which brings up one more box; once that box is
    // answered, the program is expected to end with exit code 1.
    AnswerMessageBox(question, IDYES);
    const HWND end = WaitMessageBox(program.Id());
    ASSERT_TRUE(end);
    AnswerMessageBox(end, IDOK);
    EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
}

} // namespace
} // namespace e2e
