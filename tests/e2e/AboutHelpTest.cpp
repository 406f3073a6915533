// The About window and the data-file-help window: every line of text and every control in
// its place, and how they open and close beside the main window.
#include <set>

#include "ExtractorTest.h"
#include "Screen.h"

namespace e2e {
namespace {

// Two tabs give the main window a second tab to select. AboutClose selects it before opening
// About, so a close that reset the selection would change MainWindowState.
const orbelin::ProjectData Project{{Tab("Game1", "RAR", "GAME1.RAR"), Tab("Tools", "ZIP", "TOOLS.ZIP")}, {}, ""};

// An edit box holds CR LF between lines; a rich-text box may give CR alone.
std::vector<std::string> TextLines(const std::string& text)
{
    // Starts with one empty line, so an empty text gives {""} and a text ending in a break gives a
    // last empty line. For example, "a\r\nb\r\n" gives {"a", "b", ""}.
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            // CR LF counts as one break, the same as a lone CR. A lone LF is not a break and stays
            // in the line as text.
            if (at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            lines.emplace_back();
        } else {
            lines.back() += text[at];
        }
    }
    return lines;
}

// Compared exactly, trailing blanks included. The last "" is the line after the memo's final
// break.
const std::vector<std::string> AboutLines{
    "Orbelin is a utility to make ",
    "it easy to exctract archives on a CD",
    "by makeing a data information before ",
    "recording it. Then everybody will be able ",
    "to easily extract the CD.",
    "",
    "Release date: October 6th 2000",
    "",
};

// Tests start the extractor through ExtractorTest, whose run member gives the process id the
// window searches need.
class AboutTest : public ExtractorTest {
protected:
    // Presses About in the main window and returns the About window once it shows.
    HWND OpenAbout(const MainWindow& window)
    {
        // Click returns only after the main window has handled the press. WaitTopWindow then gives
        // null if no visible TAboutForm appears in time.
        EXPECT_TRUE(Click(window.about));
        return WaitTopWindow(run->Id(), "TAboutForm");
    }
};

TEST_F(AboutTest, ShowsEveryLineAndControlInItsPlace)
{
    const MainWindow window = StartAndShow(Project);
    const HWND about = OpenAbout(window);
    ASSERT_TRUE(about) << "no About window";

    EXPECT_EQ(TextOf(about), "About Orbelin");
    // Client size leaves out the border and caption, so it does not change with the frame's
    // metrics.
    EXPECT_EQ(ClientSize(about).cx, 489);
    EXPECT_EQ(ClientSize(about).cy, 325);
    ExpectCentredOnScreen(about);
    ExpectFixedBorder(about);
    // Each entry gives a control's name, class, place in the window, size, visibility and text.
    // AnyWidth and AnyText let a label keep whatever width and wording it has, so the contact
    // labels are checked by place only.
    ExpectControls(about, {
                              {"Label1", "Static", 8, 16, AnyWidth, 13, true, "Orbelin V1.2"},
                              {"Memo1", "Edit", 8, 32, 201, 105, true, TextUnset},
                              {"Label2", "Static", 8, 144, AnyWidth, 13, true, "Contact info:"},
                              {"Label3", "Static", 8, 160, AnyWidth, 13, true, AnyText},
                              {"Label4", "Static", 8, 176, AnyWidth, 13, true, AnyText},
                              {"Label5", "Static", 8, 192, AnyWidth, 13, true, AnyText},
                              {"Label6", "Static", 56, 192, AnyWidth, 13, true, AnyText},
                              {"Label7", "Static", 24, 208, AnyWidth, 13, true, AnyText},
                              {"Label8", "Static", 8, 232, AnyWidth, 13, true, AnyText},
                              {"Button1", "Button", 72, 288, 75, 25, true, "OK"},
                              {"Panel1", "WinuiPanel", 216, 32, 265, 273, true, "Panel1"},
                          });

    // ChildNamed throws if the memo is missing or if two controls share its name.
    const HWND memo = ChildNamed(about, "Memo1");
    EXPECT_EQ(TextLines(TextOf(memo)), AboutLines);
    EXPECT_FALSE(IsWindowEnabled(memo));
    EXPECT_TRUE(GetWindowLongA(memo, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(memo, GWL_STYLE) & ES_MULTILINE);

    // ChildNamed searches every descendant, so it finds the image inside Panel1 even though the
    // image is not in the list above. WindowSize is its outer size in screen pixels.
    const HWND image = ChildNamed(about, "Image1");
    EXPECT_TRUE(IsWindowVisible(image));
    EXPECT_EQ(WindowSize(image).cx, 250);
    EXPECT_EQ(WindowSize(image).cy, 252);

    // The focus is read from About's own GUI thread, since the test process has no focus of its
    // own to ask.
    EXPECT_EQ(FocusOfThread(about), ChildNamed(about, "Button1")) << "OK should hold the focus";
    ExpectExitByButton(window);
}

TEST_F(AboutTest, ShowsItsLogo)
{
    const MainWindow window = StartAndShow(Project);
    const HWND about = OpenAbout(window);
    ASSERT_TRUE(about) << "no About window";
    const HWND image = ChildNamed(about, "Image1");

    // The logo is a true-colour picture with a colour gradient; a picture that failed to
    // load leaves the flat face of the panel.
    RECT rect;
    GetWindowRect(image, &rect);
    std::size_t colours = 0;
    // Polls the screen until the picture has painted. colours is kept outside the lambda, so a
    // failure reports the last count seen.
    EXPECT_TRUE(WaitUntil([&] {
        const Pixels shown = CaptureScreen(rect);
        colours = std::set<std::uint32_t>(shown.data.begin(), shown.data.end()).size();
        // A flat panel face gives a handful of pixel values; more than 1000 distinct values can
        // only come from the gradient.
        return colours > 1000;
    })) << colours
        << " colours shown";
    // "#32770" is the dialog class, so an error box raised while loading the picture would show up
    // here.
    EXPECT_TRUE(TopWindows(run->Id(), "#32770").empty()) << "a message box is open";
    ExpectExitByButton(window);
}

TEST_F(AboutTest, PressedTwiceGivesOneWindow)
{
    const MainWindow window = StartAndShow(Project);
    const HWND about = OpenAbout(window);
    ASSERT_TRUE(about);
    // A second press must give back the visible window found the first time, not a new one.
    EXPECT_EQ(OpenAbout(window), about);
    EXPECT_EQ(TopWindows(run->Id(), "TAboutForm").size(), 1u);
    EXPECT_TRUE(IsWindowVisible(window.form));
    ExpectExitByButton(window);
}

// name becomes the suffix of the instantiated test's name. close takes the About window and
// returns without waiting.
struct CloseCase {
    const char* name;
    void (*close)(HWND about);
};

class AboutClose : public AboutTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutClose, HidesItAndLeavesTheMainWindowAsItWas)
{
    const MainWindow window = StartAndShow(Project);
    // Tab 1 is the second tab, so the state recorded below differs from the state at start.
    ASSERT_TRUE(ClickTab(window.mainTab, 1));
    const std::string before = MainWindowState(window);

    const HWND about = OpenAbout(window);
    ASSERT_TRUE(about);
    // Both cases post their message. The test then polls for About to hide, rather than blocking
    // on the close itself.
    GetParam().close(about);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(about); })) << "About still shown";
    // IsWindow still holds, so the close hid the window instead of destroying it.
    EXPECT_TRUE(IsWindow(about)) << "hidden, not destroyed";
    EXPECT_TRUE(IsWindowVisible(window.form));
    EXPECT_EQ(MainWindowState(window), before);

    // Shown again, the same window comes back.
    EXPECT_EQ(OpenAbout(window), about);
    ExpectExitByButton(window);
}

const CloseCase CloseCases[] = {
    {"WithOk", [](HWND about) { PostClick(ChildNamed(about, "Button1")); }},
    {"WithCloseBox", [](HWND about) { PostClose(about); }},
};

// gtest test names allow only letters, digits and underscores, which both case names keep to.
INSTANTIATE_TEST_SUITE_P(About, AboutClose, ::testing::ValuesIn(CloseCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- The data-file-help window, which nothing in the extractor shows --------------------

std::string Blanks(int count) { return std::string(count, ' '); }

// These are compared line by line with the rich-text box. Entries 18 and 19 are not compared as
// text; the loop below checks those two against CreditStarts.
const std::vector<std::string> HelpLines{
    "Data file isn't exist.",
    "",
    "Read these following to create data file:",
    "1. Open any text editor (as Microsoft\x99 Notepad)",
    "2. Enter the information by following:",
    Blanks(6) + "- Deafult dir to extract to started with $ ",
    Blanks(8) + "E.G : to make the deafult dir to extract to as c:\\games, add this line:",
    Blanks(22) + "$c:\\games",
    Blanks(6) + "- Tag for extracting start with * , and next 3 lines include information by ",
    Blanks(8) + "this order : File to extract , Compress type.",
    Blanks(8) + "EG : to add tag called \"Game1\" which will extract the RAR format file called GAME1.RAR",
    Blanks(22) + "*Game1",
    Blanks(22) + "GAME1.RAR",
    Blanks(22) + "RAR",
    "",
    Blanks(15) + "Commets:",
    Blanks(18) + "*Orbelin support these compress type only:",
    "(line 18)",
    "(line 19)",
    "",
    Blanks(18) + "*The comp type should be written in upper case only.",
    "",
    Blanks(18) + "*To refer to a file that in the root directory add '\\' at the beginning",
    Blanks(19) + "EG: \\game.rar",
    "",
    Blanks(6) + "- Extra buttons start with @ , and next line include the path to run.",
    Blanks(8) + "EG : to add button which will run the file INSTALL.EXE and named \"Press Here\"",
    Blanks(16) + "add these lines:",
    Blanks(23) + "@Press Here",
    Blanks(23) + "INSTALL.EXE",
    "",
    "3. Save the file as EXTRACT.DAT in autorun directory in your CD",
    "4. Copy the file EXTRACTOR.EXE (which in installed directory) to the same directory.",
    "5. Than copy the file autorun.inf to CD's root directory.",
    "",
};

// Lines 18 and 19 name a format with the trade mark sign and go on with a credit of the
// implementer's wording.
const std::string CreditStarts[] = {Blanks(23) + "RAR\x99", Blanks(23) + "ACE\x99"};

class HelpWindowTest : public ExtractorTest {
protected:
    // Passes false so that a hidden window is found. The help && guard keeps IsWindowVisible from
    // being asked about a null handle when none appears.
    HWND HiddenHelpWindow()
    {
        const HWND help = WaitTopWindow(run->Id(), "TNoDataForm", false);
        EXPECT_TRUE(help) << "no data-file-help window";
        EXPECT_FALSE(help && IsWindowVisible(help)) << "shown at start";
        return help;
    }
};

TEST_F(HelpWindowTest, ExistsHiddenWithEveryLineAndControl)
{
    const MainWindow window = StartAndShow(Project);
    const HWND help = HiddenHelpWindow();
    ASSERT_TRUE(help);

    EXPECT_EQ(TextOf(help), "Data file error");
    EXPECT_EQ(ClientSize(help).cx, 497);
    EXPECT_EQ(ClientSize(help).cy, 334);
    ExpectFixedBorder(help);
    // IsWindowVisible is false for every child of a hidden window. So false here only reflects the
    // hidden help window, not each control's own style.
    ExpectControls(help, {
                             {"Help", "RichEdit20A", 8, 8, 481, 289, false, TextUnset},
                             {"Button1", "Button", 168, 304, 75, 25, false, "Exit"},
                             {"About", "Button", 256, 304, 75, 25, false, "About"},
                         });
    const HWND text = ChildNamed(help, "Help");
    EXPECT_TRUE(GetWindowLongA(text, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(text, GWL_STYLE) & WS_VSCROLL);

    auto lines = TextLines(TextOf(text));
    // The box holds a final paragraph mark after the last line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // The box holds 35 expected lines plus 6 more: a notice, an empty line, a line of blanks and
    // three notices, which makes 41.
    ASSERT_EQ(lines.size(), HelpLines.size() + 6) << TextOf(text);
    for (std::size_t n = 0; n < HelpLines.size(); ++n) {
        SCOPED_TRACE("help line " + std::to_string(n + 1));
        if (n == 17 || n == 18) {
            EXPECT_EQ(lines[n].rfind(CreditStarts[n - 17], 0), 0u) << lines[n];
            EXPECT_GT(lines[n].size(), CreditStarts[n - 17].size());
        } else {
            EXPECT_EQ(lines[n], HelpLines[n]);
        }
    }
    // An ownership notice, an empty line, 37 blanks and three trade mark notices.
    EXPECT_FALSE(lines[35].empty());
    EXPECT_EQ(lines[36], "");
    EXPECT_EQ(lines[37], Blanks(37));
    for (std::size_t n = 38; n < 41; ++n)
        EXPECT_FALSE(lines[n].empty()) << "notice line " << n + 1;
    ExpectExitByButton(window);
}

TEST_F(HelpWindowTest, AboutButtonOpensAboutAndExitEndsTheProgram)
{
    StartAndShow(Project);
    const HWND help = HiddenHelpWindow();
    ASSERT_TRUE(help);
    // ShowWindow works on another process's window, which lets the test show a window the
    // extractor itself never shows.
    ShowWindow(help, SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(help) != FALSE; }));
    // The help text takes the focus and stays at its first line, nothing selected.
    const HWND text = ChildNamed(help, "Help");
    ASSERT_TRUE(WaitUntil([&] { return FocusOfThread(help) == text; }));
    // The first visible line is 0, meaning the text has not been scrolled.
    EXPECT_EQ(SendMessageA(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    const LRESULT selection = SendMessageA(text, EM_GETSEL, 0, 0);
    // EM_GETSEL packs the selection's start into the low word and its end into the high word.
    // Equal halves mean a caret with nothing selected.
    EXPECT_EQ(LOWORD(selection), HIWORD(selection)) << "text selected";

    ASSERT_TRUE(Click(ChildNamed(help, "About")));
    const HWND about = WaitTopWindow(run->Id(), "TAboutForm");
    ASSERT_TRUE(about) << "About not shown";
    EXPECT_EQ(TopWindows(run->Id(), "TAboutForm").size(), 1u);
    EXPECT_TRUE(IsWindowVisible(help));

    // Posted, so the test is not left waiting on a window whose program ends. WaitExit gives
    // nullopt if the program is still running at the timeout.
    PostClick(ChildNamed(help, "Button1"));
    EXPECT_EQ(run->process().WaitExit(), std::optional<DWORD>(0));
}

} // namespace
} // namespace e2e
