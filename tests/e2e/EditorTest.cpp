/*
 * Implements the editor fixture's helpers. The constructor lays out the scratch folders, and Start
 * or StartAndShow launch the editor from "start". The Wait, Answer and Choose helpers then find
 * the editor's windows, boxes and dialogs through its process id, so Start must run before any of
 * them. The shared expected boxes give each message's caption, text, icon and buttons for Answer
 * to check. SameFileBytes and ExpectExtractorStampedFor compare files on disk against the built
 * programs in BinFolder.
 */
#include "EditorTest.h"

#include <stdexcept>

#include "DataFile.h"
#include "Pictures.h"
#include "Stamp.h"

namespace e2e {

// Answer compares every field, so each caption and text here must match what the editor shows
// character for character, and the buttons must match in count and order.
const ExpectedBox SavePrompt{
    "Warring", "File has changed\n\rDo you wish to save the file?", BoxIcon::Question, {IDYES, IDNO, IDCANCEL}};
const ExpectedBox OverwriteQuestion{
    "Error", "This file already exist\n\rDo you wish to overwrite it?", BoxIcon::Error, {IDYES, IDNO}};
const ExpectedBox NothingToEdit{"Error", "You got nothing to edit", BoxIcon::Error, {IDOK}};
const ExpectedBox NoMoreRoom{"Error", "No more room", BoxIcon::Error, {IDOK}};
const ExpectedBox ExtractExeNotFound{"Fatal Error", "EXTRACT.EXE not found!", BoxIcon::Error, {IDOK}};

// Unlike the window boxes above, the program-wide error box always has the caption "Extract
// Editor", an error icon and only an OK button; only its text varies.
ExpectedBox ErrorBox(const std::string& text) { return {"Extract Editor", text, BoxIcon::Error, {IDOK}}; }

::testing::AssertionResult SameFileBytes(const std::string& a, const std::string& b)
{
    // Both files are checked before either is read, so a missing file is reported by name rather
    // than compared; when both are missing, a is the one named.
    if (!FileExists(a) || !FileExists(b))
        return ::testing::AssertionFailure() << (FileExists(a) ? b : a) << " is missing";
    if (ReadWholeFile(a) != ReadWholeFile(b))
        return ::testing::AssertionFailure() << a << " differs from " << b;
    return ::testing::AssertionSuccess();
}

void ExpectExtractorStampedFor(const std::string& program, const std::string& dataFile)
{
    // The 4 bytes at 656 are the only ones a stamped copy may differ in; every byte before and
    // after them must equal the built extract.exe.
    constexpr std::size_t stampOffset = 656;
    constexpr std::size_t stampSize = 4;
    const std::string built = ReadWholeFile(BinFolder() + "\\extract.exe");
    const std::string copy = ReadWholeFile(program);
    // ASSERT ends the check on a size mismatch, so the two compares below never reach past the end
    // of copy.
    ASSERT_EQ(copy.size(), built.size()) << program;
    EXPECT_TRUE(copy.compare(0, stampOffset, built, 0, stampOffset) == 0 &&
                copy.compare(stampOffset + stampSize, std::string::npos, built, stampOffset + stampSize) == 0)
        << program << " differs from extract.exe elsewhere than in the stamp";
    std::uint32_t stamp = 0;
    // The stamp is read little-endian, from its last byte down: bytes 78 56 34 12 give 0x12345678,
    // which must equal the checksum of the data file's bytes.
    for (std::size_t n = stampSize; n-- > 0;)
        stamp = stamp << 8 | static_cast<unsigned char>(copy[stampOffset + n]);
    EXPECT_EQ(stamp, orbelin::ChecksumOfBytes(ReadWholeFile(dataFile)))
        << program << " is not stamped for " << dataFile;
}

EditorTest::EditorTest()
{
    for (const char* folder : {"app", "files", "start"})
        scratch.CreateFolder(folder);
    scratch.CopyIn(BinFolder() + "\\editor.exe", "app\\editor.exe");
    scratch.CopyIn(BinFolder() + "\\extract.exe", "app\\extract.exe");
    for (const char* program : {"unrar32.exe", "unace.exe", "pkunzip.exe"})
        PlaceStandin(scratch, std::string("app\\") + program);
    scratch.WriteFile("app\\autorun.ico", IconFile(0x2060C0));
}

std::string EditorTest::App(const std::string& name) const
{
    // With no name this gives the app folder itself, which callers use as the editor's base
    // folder.
    return name.empty() ? scratch.Join("app") : scratch.Join("app\\" + name);
}

std::string EditorTest::Files(const std::string& name) const { return scratch.Join("files\\" + name); }

std::string EditorTest::PlaceProject(const std::string& name, const orbelin::ProjectData& project) const
{
    scratch.WriteFile("files\\" + name, orbelin::DataFileText(project));
    return Files(name);
}

void EditorTest::Start(const std::string& parameters)
{
    // The program path is quoted so a folder with blanks stays one argument, and parameters follow
    // a blank only when given; the working folder is start, which differs from the editor's own
    // folder.
    editor = std::make_unique<Process>("\"" + App("editor.exe") + "\"" + (parameters.empty() ? "" : " " + parameters),
                                       scratch.Join("start"));
}

EditorWindow EditorTest::WaitMainWindow()
{
    EditorWindow window;
    // Every lookup goes through the running editor's process id, so Start must have been called; a
    // missing main window throws, since no test can go on without it.
    window.form = WaitTopWindow(Id(), "TMainForm");
    if (!window.form)
        throw std::runtime_error("the editor shows no main window");
    window.tabGroup = ChildNamed(window.form, "TabGroup");
    window.buttonsGroup = ChildNamed(window.form, "ButtonsGroup");
    window.addTab = ChildNamed(window.form, "AddTab");
    window.tabMoveup = ChildNamed(window.form, "TabMoveup");
    window.tabMovedown = ChildNamed(window.form, "TabMovedown");
    window.tabEdit = ChildNamed(window.form, "TabEdit");
    window.tabDelete = ChildNamed(window.form, "TabDelete");
    window.defaultDir = ChildNamed(window.form, "DefaultDir");
    window.tabList = ChildNamed(window.form, "TabList");
    window.buttonAdd = ChildNamed(window.form, "ButtonAdd");
    window.buttonMoveUp = ChildNamed(window.form, "ButtonMoveUp");
    window.buttonMoveDown = ChildNamed(window.form, "ButtonMoveDown");
    window.buttonEdit = ChildNamed(window.form, "ButtonEdit");
    window.buttonDelete = ChildNamed(window.form, "ButtonDelete");
    window.buttonsList = ChildNamed(window.form, "ButtonsList");
    window.exit = ChildNamed(window.form, "Exit");
    window.about = ChildNamed(window.form, "About");
    window.test = ChildNamed(window.form, "Test");
    return window;
}

EditorWindow EditorTest::StartAndShow(const std::string& parameters)
{
    Start(parameters);
    return WaitMainWindow();
}

void EditorTest::Answer(const ExpectedBox& expected, int answer)
{
    // ASSERT in a void helper only returns from it; checking the box first keeps ReadMessageBox
    // and AnswerMessageBox from getting a null handle.
    const HWND box = WaitMessageBox(Id());
    ASSERT_TRUE(box) << "no message box \"" << expected.text << "\"";
    const MessageBoxInfo shown = ReadMessageBox(box);
    EXPECT_EQ(shown.caption, expected.caption);
    // The shown text is compared after WithoutAddedBreaks, given the expected text, rather than as
    // it stands.
    EXPECT_EQ(WithoutAddedBreaks(shown.text, expected.text), expected.text);
    EXPECT_EQ(shown.icon, expected.icon);
    EXPECT_EQ(shown.buttons, expected.buttons);
    EXPECT_FALSE(shown.owned);
    ASSERT_TRUE(AnswerMessageBox(box, answer));
}

void EditorTest::ExpectNoBox()
{
    // Waits only 300 instead of the default so passing tests stay quick; a box found in that time
    // fails with its text, and no box gives an empty message.
    const HWND box = WaitMessageBox(Id(), 300);
    EXPECT_FALSE(box) << "unexpected box: " << (box ? ReadMessageBox(box).text : "");
}

void EditorTest::ExpectProjectFile(const std::string& path, const orbelin::ProjectData& project)
{
    EXPECT_EQ(ReadWholeFile(path), orbelin::DataFileText(project)) << path;
}

ExportWindow EditorTest::ShowExport(const EditorWindow& window)
{
    // The Export window is reached by its Ctrl+E shortcut sent to the main form; when no
    // TExportForm shows, this throws.
    PressKeysIn(window.form, "ctrl+e");
    ExportWindow shown;
    shown.form = WaitTopWindow(Id(), "TExportForm");
    if (!shown.form)
        throw std::runtime_error("Ctrl+E shows no Export window");
    shown.exportButton = ChildNamed(shown.form, "Export");
    shown.test = ChildNamed(shown.form, "Test");
    shown.cancel = ChildNamed(shown.form, "Cancel");
    shown.groupBox = ChildNamed(shown.form, "GroupBox1");
    shown.cdRoot = ChildNamed(shown.form, "CDRoot");
    shown.drive = ChildNamed(shown.form, "Drive");
    return shown;
}

void EditorTest::Choose(const std::string& path)
{
    const HWND dialog = WaitFileDialog(Id());
    ASSERT_TRUE(dialog) << "no file dialog";
    ASSERT_TRUE(ChooseInFileDialog(dialog, path));
}

void EditorTest::CancelDialog()
{
    const HWND dialog = WaitFileDialog(Id());
    ASSERT_TRUE(dialog) << "no file dialog";
    ASSERT_TRUE(CancelFileDialog(dialog));
}

void EditorTest::ExpectEnded()
{
    // An editor that has not ended when WaitExit returns fails with its message; one that ended
    // must have exit code 0.
    const auto code = editor->WaitExit();
    ASSERT_TRUE(code.has_value()) << "the editor did not end";
    EXPECT_EQ(*code, 0u);
}

void EditorTest::CloseWithoutQuestion(const EditorWindow& window)
{
    // AskToClose only posts the close, so ExpectEnded does the waiting for the program to end.
    AskToClose(window);
    ExpectEnded();
}

void EditorTest::ExpectStillOpen(const EditorWindow& window)
{
    // ExpectNoBox waits first, which gives the editor time to show a box or to end before the
    // process and the window are checked.
    ExpectNoBox();
    EXPECT_TRUE(editor->Running());
    EXPECT_TRUE(IsWindowVisible(window.form));
}

void EditorTest::AddTab(const EditorWindow& window, const std::string& name)
{
    // The Add tag form must be hidden after OK; if it is still visible, the test fails and stops
    // there.
    ASSERT_TRUE(Click(window.addTab));
    const HWND form = WaitTopWindow(Id(), "TTabAddForm");
    ASSERT_TRUE(form) << "no Add tag window";
    SetTextOf(ChildNamed(form, "NewTag"), name);
    ASSERT_TRUE(Click(ChildNamed(form, "NewTagOK")));
    ASSERT_FALSE(IsWindowVisible(form)) << "Add tag stayed open";
}

void EditorTest::AddButton(const EditorWindow& window, const std::string& name)
{
    ASSERT_TRUE(Click(window.buttonAdd));
    const HWND form = WaitTopWindow(Id(), "TButtonAddForm");
    ASSERT_TRUE(form) << "no Create extra button window";
    SetTextOf(ChildNamed(form, "NewName"), name);
    ASSERT_TRUE(Click(ChildNamed(form, "OK")));
    ASSERT_FALSE(IsWindowVisible(form)) << "Create extra button stayed open";
}

} // namespace e2e
