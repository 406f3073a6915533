// The main window as the user sees it: its controls, the extra buttons, the tab icon and
// the install label, at start and as tabs are selected with the mouse.
#include "ExtractorTest.h"
#include "Pictures.h"

namespace e2e {
namespace {

// Where the install label stands while a tab icon shows: moved right by IconShift, at the same
// height.
constexpr POINT ShiftedInstallto{InstalltoDesignPlace.x + IconShift, InstalltoDesignPlace.y};

class MainWindowTest : public ExtractorTest {};

TEST_F(MainWindowTest, ShowsTheTabsLabelButtonsAndFolderOfTheDataFile)
{
    const MainWindow window =
        StartAndShow({{Tab("A", "RAR", "A.RAR"), Tab("B", "ACE", "B.ACE"), Tab("C", "ZIP", "C.ZIP")}, {}, "Games"});

    // The client area must be 484 by 276, whatever the border adds outside it.
    EXPECT_EQ(TextOf(window.form), "Orbelin by Thandry");
    EXPECT_EQ(ClientSize(window.form).cx, 484);
    EXPECT_EQ(ClientSize(window.form).cy, 276);
    ExpectCentredOnScreen(window.form);
    ExpectFixedBorder(window.form);

    // Places inside MainTab are measured from its client origin, which must be its corner.
    RECT tabRect;
    GetWindowRect(window.mainTab, &tabRect);
    POINT tabClientOrigin{0, 0};
    ClientToScreen(window.mainTab, &tabClientOrigin);
    EXPECT_EQ(tabClientOrigin, (POINT{tabRect.left, tabRect.top}));

    // Places are relative to the parent; AnyWidth, AnyHeight and AnyText leave that value
    // unchecked.
    ExpectControls(window.form, {
                                    {"MainTab", "SysTabControl32", 8, 8, 473, 233, true, TextUnset},
                                    {"About", "Button", 400, 248, 75, 25, true, "About"},
                                    {"Notice", "Static", 8, 256, AnyWidth, 13, true, AnyText},
                                });
    // The tab page controls are children of MainTab, not of the form, and Icon is hidden because
    // tab A has no icon.
    ExpectControls(window.mainTab, {
                                       {"Icon", "WinuiPicture", 16, 26, 32, 32, false, TextUnset},
                                       {"Drive", "ComboBox", 16, 64, 369, AnyHeight, true, AnyText},
                                       {"Directory", "ListBox", 16, 88, 369, 129, true, AnyText},
                                       {"Install", "Button", 392, 160, 75, 25, true, "Install"},
                                       {"Exit", "Button", 392, 192, 75, 25, true, "Exit"},
                                   });

    EXPECT_EQ(TabTexts(window.mainTab), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(SelectedTab(window.mainTab), 0);
    EXPECT_EQ(TextOf(window.installto), "Install A to:");
    EXPECT_EQ(InstalltoPlace(window), InstalltoDesignPlace);
    EXPECT_TRUE(IsWindowVisible(window.installto));
    // The folder named in the data, "Games", is shown resolved against Cd().
    EXPECT_TRUE(SamePath(TextOf(window.directory), Cd("Games"))) << TextOf(window.directory);
    ExpectExitByButton(window);
}

TEST_F(MainWindowTest, PickingADriveMovesTheDirectoryListBoxThere)
{
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")}, {}, "Games"});
    // The run starts on Z: and the list begins at C:, so Home in the combo box must move to a
    // different drive.
    ASSERT_TRUE(SamePath(TextOf(window.directory).substr(0, 2), "Z:"));
    const auto drives = ComboBoxItems(window.drive);
    ASSERT_FALSE(drives.empty());
    ASSERT_TRUE(SamePath(drives.front().substr(0, 2), "C:")) << "drives listed from A to Z: " << drives.front();

    PostKey(window.drive, VK_HOME);
    // The list box follows the drive change asynchronously, and only "C:\" is compared because the
    // folder shown on C: is not fixed.
    EXPECT_TRUE(WaitUntil([&] { return SamePath(TextOf(window.directory).substr(0, 3), "C:\\"); }))
        << TextOf(window.directory);
    EXPECT_TRUE(SamePath(ComboBoxSelection(window.drive).substr(0, 2), "C:"));
    ExpectExitByButton(window);
}

// --- Extra buttons ---------------------------------------------------------------------

struct ExtraButtonsCase {
    const char* name;
    std::vector<orbelin::ExtraButton> inFile;
    std::vector<std::string> shown; // captions of the visible buttons, from Button1 on
};

class ExtraButtons : public ExtractorTest, public ::testing::WithParamInterface<ExtraButtonsCase> {};

TEST_P(ExtraButtons, ShowTheFirstThreeCaptionsAndHideTheRest)
{
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")}, GetParam().inFile, ""});
    const auto& shown = GetParam().shown;
    // All three buttons are checked: those past shown.size() must be hidden and keep the captions
    // Button1 to Button3, e.g. case Two hides only Button3.
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE("Button" + std::to_string(n + 1));
        const HWND button = window.extraButtons[n];
        EXPECT_EQ(IsWindowVisible(button) != FALSE, n < shown.size());
        EXPECT_EQ(TextOf(button), n < shown.size() ? shown[n] : "Button" + std::to_string(n + 1));
        // Shown or hidden, each button keeps its 75 by 25 size.
        EXPECT_EQ(WindowSize(button).cx, 75);
        EXPECT_EQ(WindowSize(button).cy, 25);
    }
    ExpectExitByButton(window);
}

// The five-button case shows that entries past the third are ignored.
const ExtraButtonsCase ExtraButtonsCases[] = {
    {"None", {}, {}},
    {"Two", {Button("Read me", "notepad.exe readme.txt"), Button("Setup", "setup.exe")}, {"Read me", "Setup"}},
    {"FiveOfWhichThreeShown",
     {Button("One", "1.exe"), Button("Two", "2.exe"), Button("Three", "3.exe"), Button("Four", "4.exe"),
      Button("Five", "5.exe")},
     {"One", "Two", "Three"}},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, ExtraButtons, ::testing::ValuesIn(ExtraButtonsCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- The first tab's icon ---------------------------------------------------------------

struct IconCase {
    const char* name;
    const char* file;
    std::string bytes;
};

class FirstTabIcon : public ExtractorTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(FirstTabIcon, IsShownAndMovesTheLabel)
{
    // The icon is named relative to BaseDir, and the program starts elsewhere.
    scratch.WriteFile(std::string("cd\\") + GetParam().file, GetParam().bytes);
    // The icon belongs to the first tab, so it must already show at start without any tab being
    // clicked.
    const MainWindow window = StartAndShow(
        {{Tab("Game1", "RAR", "GAME1.RAR", "", GetParam().file), Tab("Tools", "ZIP", "TOOLS.ZIP")}, {}, ""});
    EXPECT_TRUE(IsWindowVisible(window.icon));
    EXPECT_EQ(OffsetInParent(window.icon), (POINT{16, 26}));
    EXPECT_EQ(WindowSize(window.icon).cx, 32);
    EXPECT_EQ(WindowSize(window.icon).cy, 32);
    EXPECT_EQ(InstalltoPlace(window), ShiftedInstallto);
    EXPECT_EQ(TextOf(window.installto), "Install Game1 to:");
    ExpectExitByButton(window);
}

// One 24-bit bitmap and one 32-bit .ico show that both formats load.
const IconCase IconCases[] = {
    {"Bitmap", "icon.bmp", BitmapFile(0x3366CC)},
    {"IconFile", "tab.ico", IconFile(0xCC3333)},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, FirstTabIcon, ::testing::ValuesIn(IconCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Failures during start-up reach the error box, and the window still shows -----------

struct StartupFailureCase {
    const char* name;
    std::string data;
    std::vector<std::string> tabs; // what was filled before the failure
    const char* directory;         // relative to the scratch folder
};

class StartupFailure : public ExtractorTest, public ::testing::WithParamInterface<StartupFailureCase> {};

TEST_P(StartupFailure, IsReportedAndTheWindowShowsWhatWasFilled)
{
    // The cases name notes.txt as a file that is not a picture and game.bmp as a good one.
    scratch.WriteFile("cd\\notes.txt", "not a picture");
    scratch.WriteFile("cd\\game.bmp", BitmapFile(0x3366CC));
    // The data bytes are placed as written, and Start does not wait for the window, because the
    // error box comes first.
    PlaceDataBytes(GetParam().data);
    Start();

    HWND box = WaitMessageBox(run->Id());
    ASSERT_TRUE(box) << "no error box";
    const auto message = ReadMessageBox(box);
    EXPECT_EQ(message.caption, "Orbelin");
    EXPECT_EQ(message.icon, BoxIcon::Error);
    EXPECT_EQ(message.buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(message.owned);
    EXPECT_FALSE(message.text.empty());
    // The '?' keeps back() off an empty text, which the line before already reports.
    EXPECT_EQ(message.text.empty() ? '?' : message.text.back(), '.') << message.text;
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));

    // The window is awaited only once the box has been answered.
    const MainWindow window = run->WaitMainWindow();
    EXPECT_EQ(TabTexts(window.mainTab), GetParam().tabs);
    // The icon stays hidden in every case, even where game.bmp is good but its step was skipped.
    EXPECT_FALSE(IsWindowVisible(window.icon));
    EXPECT_EQ(InstalltoPlace(window), InstalltoDesignPlace);
    // When the default folder fails, the list box stays on the scratch "start" folder.
    EXPECT_TRUE(SamePath(TextOf(window.directory), scratch.Join(GetParam().directory))) << TextOf(window.directory);
    // The window still works with what was read; without a tab Install does nothing.
    EXPECT_TRUE(Click(window.install));
    EXPECT_FALSE(WaitMessageBox(run->Id(), 0));
    // A Game1 folder appears only when a tab was read, e.g. DefaultFolderFailsBeforeAnyTab has
    // none and Install creates nothing.
    EXPECT_EQ(FolderExists(TextOf(window.directory) + "\\Game1"), !GetParam().tabs.empty());
    ExpectExitByButton(window);
}

// Separator lines bound the records: "*" opens a tab with its archive, type and an optional
// ">icon<", and "$" gives the default folder; in the last case the failure comes before the Game1
// record, which never becomes a tab.
const StartupFailureCase StartupFailureCases[] = {
    {"IconFileMissing",
     Lines({Separator, "*Game1", "GAME1.RAR", "RAR", ">absent.bmp<", Separator, "*Tools", "TOOLS.ZIP", "ZIP", Separator,
            "$Games", Separator}),
     {"Game1", "Tools"},
     "cd\\Games"},
    {"IconOfAnUnknownKind",
     Lines({Separator, "*Game1", "GAME1.RAR", "RAR", ">notes.txt<", Separator, "$Games", Separator}),
     {"Game1"},
     "cd\\Games"},
    // The missing first level makes the default folder uncreatable; the icon step after it
    // is skipped, so the first tab's good icon stays hidden.
    {"DefaultFolderCannotBeCreated",
     Lines({Separator, "*Game1", "GAME1.RAR", "RAR", ">game.bmp<", Separator, "$Missing\\Games", Separator}),
     {"Game1"},
     "start"},
    {"DefaultFolderFailsBeforeAnyTab",
     Lines({Separator, "$Missing\\Games", Separator, "*Game1", "GAME1.RAR", "RAR", Separator}),
     {},
     "start"},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, StartupFailure, ::testing::ValuesIn(StartupFailureCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Selecting tabs with the mouse --------------------------------------------------------

struct TabStep {
    int tab;
    const char* label;
    bool icon;
};

TEST_F(MainWindowTest, SelectingTabsChangesOnlyTheLabelAndTheIcon)
{
    scratch.WriteFile("cd\\b.bmp", BitmapFile(0x33AA33));
    scratch.WriteFile("cd\\d.ico", IconFile(0x3333AA));
    const MainWindow window = StartAndShow({{Tab("A", "RAR", "A.RAR"), Tab("B", "RAR", "B.RAR", "", "b.bmp"),
                                             Tab("C", "ACE", "C.ACE"), Tab("D", "ZIP", "D.ZIP", "", "d.ico")},
                                            {Button("Setup", "setup.exe")},
                                            "Games"});
    EXPECT_FALSE(IsWindowVisible(window.icon)) << "the first tab has no icon";
    // Kept to show that changing tabs never moves the directory list.
    const std::string directory = TextOf(window.directory);

    // B comes back after D, so the icon is replaced and not only shown; ending on A hides it
    // again.
    const TabStep steps[] = {{1, "Install B to:", true},
                             {2, "Install C to:", false},
                             {3, "Install D to:", true},
                             {1, "Install B to:", true},
                             {0, "Install A to:", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        // Without the selection the remaining checks of the step mean nothing, so this one is
        // fatal.
        ASSERT_TRUE(ClickTab(window.mainTab, step.tab)) << "tab not selected";
        EXPECT_EQ(TextOf(window.installto), step.label);
        EXPECT_EQ(IsWindowVisible(window.icon) != FALSE, step.icon);
        EXPECT_EQ(InstalltoPlace(window), step.icon ? ShiftedInstallto : InstalltoDesignPlace);
        EXPECT_EQ(TextOf(window.directory), directory);
        EXPECT_TRUE(IsWindowVisible(window.extraButtons[0]));
        // A zero timeout checks at once that the tab change raised no error box.
        EXPECT_FALSE(WaitMessageBox(run->Id(), 0));
    }
    ExpectExitByButton(window);
}

TEST_F(MainWindowTest, IconFailingOnTabChangeIsReportedAndTheOldIconStays)
{
    // Tab A has a good bitmap and tab B names a missing one, so only the change to B can fail.
    scratch.WriteFile("cd\\a.bmp", BitmapFile(0xAA3333));
    const MainWindow window =
        StartAndShow({{Tab("A", "RAR", "A.RAR", "", "a.bmp"), Tab("B", "RAR", "B.RAR", "", "absent.bmp")}, {}, ""});
    ASSERT_TRUE(IsWindowVisible(window.icon));

    ASSERT_TRUE(ClickTab(window.mainTab, 1));
    HWND box = WaitMessageBox(run->Id());
    ASSERT_TRUE(box) << "no error box";
    const auto message = ReadMessageBox(box);
    EXPECT_EQ(message.caption, "Orbelin");
    EXPECT_EQ(message.icon, BoxIcon::Error);
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));

    // The label follows tab B and goes back to its design place, while the icon from tab A stays
    // visible.
    EXPECT_EQ(TextOf(window.installto), "Install B to:");
    EXPECT_EQ(InstalltoPlace(window), InstalltoDesignPlace);
    EXPECT_TRUE(IsWindowVisible(window.icon));

    ASSERT_TRUE(ClickTab(window.mainTab, 0));
    // Back on tab A its icon shows, so the label moves right again.
    EXPECT_EQ(InstalltoPlace(window), ShiftedInstallto);
    ExpectExitByButton(window);
}

} // namespace
} // namespace e2e
