// The main window from the keyboard alone: real key presses through the X display move the
// focus in the window's order, turn the tabs and press Install.
#include <utility>

#include "ExtractorTest.h"
#include "Pictures.h"
#include "StandinLog.h"

namespace e2e {
namespace {

// Key presses go through the display and the window handles them later, so every check of their
// effect polls for up to five seconds before it reports where the focus really is.
constexpr DWORD KeyEffectTimeoutMs = 5000;

// The controls that take the focus, by the names a reader of the window's table knows.
std::vector<std::pair<std::string, HWND>> Stops(const MainWindow& window)
{
    // Listed in the window's focus order, so these names read the same as the rows of
    // FocusOrderCases; Named and NameOf both search this list from the top.
    return {{"MainTab", window.mainTab},
            {"Exit", window.exit},
            {"Directory", window.directory},
            {"Install", window.install},
            {"Button1", window.extraButtons[0]},
            {"Button2", window.extraButtons[1]},
            {"Button3", window.extraButtons[2]},
            {"Drive", window.drive},
            {"About", window.about}};
}

// An unknown name records a non-fatal failure and returns null, so the focus wait that follows
// also fails instead of the test stopping at once.
HWND Named(const MainWindow& window, const std::string& name)
{
    for (const auto& [stopName, control] : Stops(window))
        if (stopName == name)
            return control;
    ADD_FAILURE() << "no control named " << name;
    return nullptr;
}

// A control outside the list is described by its class and its text instead, and a null handle as
// "nothing".
std::string NameOf(const MainWindow& window, HWND control)
{
    for (const auto& [name, stop] : Stops(window))
        if (stop == control)
            return name;
    return control ? ClassOf(control) + " \"" + TextOf(control) + "\"" : "nothing";
}

class KeyboardTest : public ExtractorTest {
protected:
    // The focus is asked of the thread that owns the form, not of the test's own thread.
    HWND Focus() const { return FocusOfThread(window.form); }

    // Starts the extractor and waits until its window is active and the first stop of its
    // order holds the focus, so that key presses reach it.
    void StartWithFocusOnTheStrip(const orbelin::ProjectData& project)
    {
        window = StartAndShow(project);
        // A fatal assertion here ends only this helper, so each caller checks HasFatalFailure
        // before pressing keys.
        ASSERT_TRUE(WaitUntil([&] { return Focus() == window.mainTab; }, KeyEffectTimeoutMs))
            << "the window opened with the focus on " << NameOf(window, Focus());
    }

    // A wrong stop is a non-fatal failure, so a long sequence goes on and reports every step that
    // went astray.
    void ExpectFocusAfter(const std::string& keys, const std::string& expected)
    {
        PressKeys(keys);
        const HWND control = Named(window, expected);
        EXPECT_TRUE(WaitUntil([&] { return Focus() == control; }, KeyEffectTimeoutMs))
            << keys << " moved the focus to " << NameOf(window, Focus()) << ", not to " << expected;
    }

    // Set by StartWithFocusOnTheStrip; Focus and the expectations read it only after that call.
    MainWindow window;
};

// --- Tab and Shift+Tab ----------------------------------------------------------------

struct FocusOrderCase {
    const char* name;
    // Only as many of Button1 to Button3 as there are entries here are visible, and only those
    // take the focus.
    std::vector<orbelin::ExtraButton> buttons;
    std::vector<std::string> order; // from the control that has the focus at the start, round
};

class FocusOrder : public KeyboardTest, public ::testing::WithParamInterface<FocusOrderCase> {};

TEST_P(FocusOrder, TabGoesForwardAndShiftTabBackRound)
{
    const FocusOrderCase& c = GetParam();
    StartWithFocusOnTheStrip({{Tab("A", "RAR", "A.RAR"), Tab("B", "ZIP", "B.ZIP")}, c.buttons, ""});
    ASSERT_FALSE(HasFatalFailure());
    // Starts at 1 because order[0] already holds the focus; the last entry repeats the first, so
    // the Tab presses must wrap round to MainTab.
    for (std::size_t n = 1; n < c.order.size(); ++n)
        ExpectFocusAfter("Tab", c.order[n]);
    // Walks back from the next-to-last entry to 0, e.g. with ten entries n runs 8 down to 0;
    // testing n-- > 0 stops before the unsigned index would wrap below zero.
    for (std::size_t n = c.order.size() - 1; n-- > 0;)
        ExpectFocusAfter("shift+Tab", c.order[n]);
    // Tab passing over the strip must not select another tab.
    EXPECT_EQ(SelectedTab(window.mainTab), 0) << "moving the focus changed the tab";
    ExpectExitByButton(window);
}

// The one-button case shows the hidden Button2 and Button3 left out of the round entirely.
const FocusOrderCase FocusOrderCases[] = {
    {"ThreeExtraButtons",
     {Button("One", "one.exe"), Button("Two", "two.exe"), Button("Three", "three.exe")},
     {"MainTab", "Exit", "Directory", "Install", "Button1", "Button2", "Button3", "Drive", "About", "MainTab"}},
    {"HiddenExtraButtonsAreSkipped",
     {Button("One", "one.exe")},
     {"MainTab", "Exit", "Directory", "Install", "Button1", "Drive", "About", "MainTab"}},
};

// Each instance is named after its case, e.g. ThreeExtraButtons, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Keyboard, FocusOrder, ::testing::ValuesIn(FocusOrderCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Turning the tabs -------------------------------------------------------------------

// One key press and what the window shows after it.
struct TabStep {
    const char* keys;
    // Index of the tab expected after the press; focus is the Stops name expected to hold the
    // focus then.
    int selected;
    const char* focus;
};

TEST_F(KeyboardTest, ArrowsOnTheStripAndCtrlTabAnywhereTurnTheTabsAsAClickDoes)
{
    // Only tab B names an icon, so the steps see the icon appear on entering B and hide on leaving
    // it.
    scratch.WriteFile("cd\\b.bmp", BitmapFile(0x2060C0));
    const std::vector<orbelin::ListType> tabs = {Tab("A", "RAR", "A.RAR"), Tab("B", "ZIP", "B.ZIP", "", "b.bmp"),
                                                 Tab("C", "ACE", "C.ACE")};
    StartWithFocusOnTheStrip({tabs, {}, ""});
    ASSERT_FALSE(HasFatalFailure());
    // The arrows move the tabs only while the strip has the focus; Ctrl+Tab and Ctrl+Shift+Tab
    // also work from Exit, wrapping 2 to 0 and 0 to 2, while the focus stays put.
    const TabStep steps[] = {
        {"Right", 1, "MainTab"},
        {"Right", 2, "MainTab"},
        {"Left", 1, "MainTab"},
        {"ctrl+Tab", 2, "MainTab"},
        {"ctrl+Tab", 0, "MainTab"},
        {"ctrl+shift+Tab", 2, "MainTab"},
        {"Tab", 2, "Exit"},
        {"ctrl+Tab", 0, "Exit"},
        {"ctrl+shift+Tab", 2, "Exit"},
        {"ctrl+shift+Tab", 1, "Exit"},
        // The strip's own keys go on from the tab chosen meanwhile.
        {"shift+Tab", 1, "MainTab"},
        {"Left", 0, "MainTab"},
    };
    for (const TabStep& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + " to tab " + std::to_string(step.selected));
        // The expected tab gives the label, e.g. selected 1 gives "Install B to:", and whether the
        // icon must show.
        const orbelin::ListType& tab = tabs[static_cast<std::size_t>(step.selected)];
        const std::string label = "Install " + tab.TabName + " to:";
        PressKeys(step.keys);
        // Selection and label are awaited together, since the label follows the selection and may
        // lag behind it.
        EXPECT_TRUE(
            WaitUntil([&] { return SelectedTab(window.mainTab) == step.selected && TextOf(window.installto) == label; },
                      KeyEffectTimeoutMs))
            << "tab " << SelectedTab(window.mainTab) << ", label \"" << TextOf(window.installto) << "\"";
        const bool hasIcon = !tab.IconFile.empty();
        EXPECT_EQ(IsWindowVisible(window.icon) != FALSE, hasIcon);
        // The label stands at its design place, moved right by IconShift only while the tab's icon
        // shows.
        EXPECT_EQ(InstalltoPlace(window).x, InstalltoDesignPlace.x + (hasIcon ? IconShift : 0));
        EXPECT_EQ(NameOf(window, Focus()), step.focus);
    }
    // A zero timeout checks at once that no message box came up during any of the steps.
    EXPECT_FALSE(WaitMessageBox(run->Id(), 0));
    ExpectExitByButton(window);
}

// --- Install after a tab chosen from the keyboard ----------------------------------------

struct KeyboardInstallCase {
    const char* name;
    const char* keys; // from the opening focus on the strip to pressing Install
};

class KeyboardInstall : public KeyboardTest, public ::testing::WithParamInterface<KeyboardInstallCase> {};

TEST_P(KeyboardInstall, StartsTheCommandOfTheTabChosen)
{
    for (const char* program : {"unrar32.exe", "pkunzip.exe"})
        PlaceStandin(scratch, std::string("cd\\") + program);
    scratch.CreateFolder("target");
    StartWithFocusOnTheStrip({{Tab("Game1", "RAR", "GAME1.RAR"), Tab("Tools", "ZIP", "\\tools.zip", "Utilities")},
                              {},
                              scratch.Join("target")});
    ASSERT_FALSE(HasFatalFailure());

    // Tab 0 would run unrar32.exe and tab 1 pkunzip.exe, so exactly one launch of pkunzip.exe
    // proves the keys chose Tools before Install was pressed.
    PressKeys(GetParam().keys);
    const auto launches = WaitLaunches(Cd(), 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(SamePath(launches[0].program, "pkunzip.exe")) << launches[0].program;
    // The command names the archive as written in the tab and the directory shown, joined with the
    // tab's subfolder, e.g. ...\target\Utilities.
    EXPECT_EQ(launches[0].commandLine, R"(pkunzip /o "\tools.zip"  ")" + TextOf(window.directory) + R"(\Utilities")");
    // Install creates the tab's subfolder under the chosen target before the command runs.
    EXPECT_TRUE(scratch.IsFolder("target\\Utilities"));
    EXPECT_EQ(SelectedTab(window.mainTab), 1);
    EXPECT_EQ(TextOf(window.installto), "Install Tools to:");
    ExpectExitByButton(window);
}

// Three Tabs go MainTab, Exit, Directory, Install; the first case picks tab 1 with Right before
// leaving the strip and presses with Return, the second picks it with Ctrl+Tab while on Install
// and presses with space.
const KeyboardInstallCase KeyboardInstallCases[] = {
    {"RightArrowOnTheStripThenTabToInstallAndEnter", "Right Tab Tab Tab Return"},
    {"TabToInstallThenCtrlTabAndSpace", "Tab Tab Tab ctrl+Tab space"},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardInstall, ::testing::ValuesIn(KeyboardInstallCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace e2e
