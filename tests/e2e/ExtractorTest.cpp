/*
 * Holds the helpers shared by the end-to-end tests and the fixture's own steps. Tab and Button
 * fill project records from plain strings, Lines assembles CR LF text, and ExpectControls checks a
 * window against a table of its layout. The fixture creates "cd" and "start" when it is
 * constructed. PlaceProject or PlaceDataBytes writes cd\extract.dat and stamps cd\extract.exe for
 * it. Start then launches from "start" and keeps the run. ExpectExitByButton uses that run, so it
 * needs an earlier Start.
 */
#include "ExtractorTest.h"

namespace e2e {

const std::string Separator(28, '-');

orbelin::ListType Tab(const std::string& name, const std::string& type, const std::string& file,
                      const std::string& newDir, const std::string& icon)
{
    orbelin::ListType tab;
    tab.TabName = name;
    tab.CompType = type;
    tab.CompFile = file;
    tab.NewDir = newDir;
    tab.IconFile = icon;
    return tab;
}

orbelin::ExtraButton Button(const std::string& name, const std::string& run)
{
    orbelin::ExtraButton button;
    button.ButtonName = name;
    button.ButtonRun = run;
    return button;
}

// Every line, the last included, gets its own CR LF; {"a", "b"} gives "a\r\nb\r\n", and an empty
// list gives an empty string.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// ExpectControls compares table texts with these two by pointer, so only these objects mark the
// special cases; a table string that merely spells the same characters is checked as literal text.
const char* const AnyText = "(any text but an empty one)";
const char* const TextUnset = "(not looked at)";

void ExpectControls(HWND parent, const std::vector<ExpectedControl>& controls)
{
    for (const auto& expected : controls) {
        SCOPED_TRACE(expected.name);
        const HWND control = ChildNamed(parent, expected.name);
        ASSERT_EQ(GetParent(control), parent) << "lies in another window than the table's";
        EXPECT_EQ(ClassOf(control), expected.className);
        EXPECT_EQ(OffsetInParent(control), (POINT{expected.left, expected.top}));
        // A label sized to its text has no fixed width, so only a positive width is required, and
        // its right edge must stay inside the parent's client area. For example, left 16 plus
        // width 200 in a client width of 473 passes.
        if (expected.width == AnyWidth) {
            EXPECT_GT(WindowSize(control).cx, 0);
            EXPECT_LE(expected.left + WindowSize(control).cx, ClientSize(parent).cx) << "runs past its window";
        } else {
            EXPECT_EQ(WindowSize(control).cx, expected.width);
        }
        if (expected.height != AnyHeight) {
            EXPECT_EQ(WindowSize(control).cy, expected.height);
        }
        // IsWindowVisible returns a BOOL, which is turned into a bool here so it can be compared
        // with the table's flag.
        EXPECT_EQ(IsWindowVisible(control) != FALSE, expected.visible);
        if (expected.text == AnyText) {
            EXPECT_FALSE(TextOf(control).empty());
        } else if (expected.text != TextUnset) {
            EXPECT_EQ(TextOf(control), expected.text);
        }
    }
}

void ExpectCentredOnScreen(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // The centre is found by integer halving of both the rectangle and the screen, so odd sizes
    // may differ by one pixel; the tolerance of 1 allows for that.
    EXPECT_NEAR((rect.left + rect.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "not centred";
    EXPECT_NEAR((rect.top + rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1) << "not centred";
}

void ExpectFixedBorder(HWND window)
{
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME) << "resizable";
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "minimize or maximize box";
    EXPECT_TRUE(style & WS_CAPTION);
}

ExtractorTest::ExtractorTest()
{
    scratch.CreateFolder("cd");
    scratch.CreateFolder("start");
}

void ExtractorTest::PlaceProject(const orbelin::ProjectData& project)
{
    WriteProject(scratch, "cd\\extract.dat", project);
    PlaceExtractor(scratch, "cd\\extract.exe", "cd\\extract.dat");
}

void ExtractorTest::PlaceDataBytes(const std::string& bytes)
{
    scratch.WriteFile("cd\\extract.dat", bytes);
    PlaceExtractor(scratch, "cd\\extract.exe", "cd\\extract.dat");
}

ExtractorRun& ExtractorTest::Start(const std::string& program, const std::string& parameters)
{
    // Assigning run ends any earlier ExtractorRun object this test made; the program path is taken
    // inside cd, and the start folder is always "start".
    run = std::make_unique<ExtractorRun>(Cd(program), parameters, StartFolder());
    return *run;
}

MainWindow ExtractorTest::StartAndShow(const orbelin::ProjectData& project)
{
    PlaceProject(project);
    return Start().WaitMainWindow();
}

void ExtractorTest::ExpectExitByButton(const MainWindow& window)
{
    // The exit code must be exactly 0; an empty optional, meaning the program did not end, fails
    // the check as well.
    EXPECT_EQ(run->ExitWithButton(window), std::optional<DWORD>(0));
}

} // namespace e2e
