// The exported example as a user meets it: on a CD in drive D:, its program started the
// way AutoRun starts the one that autorun.inf names, each tab installed by the unpacking
// programs on the CD. tests/cd-smoke.sh burns the CD, makes it drive D:, unpacks the
// archives that went onto it with bsdtar and 7zz for comparison (the ACE archive's files are
// those its writer was given), and runs this.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "CFile.h"
#include "DataFile.h"
#include "ExtractorRun.h"
#include "Scratch.h"

namespace e2e {
namespace {

const std::string CdRoot = "D:\\";

// The tabs and buttons the extractor takes from the data file.
struct Taken : orbelin::DataFileReceiver {
    void TakeTab(const orbelin::ListType& tab) override { project.tabs.push_back(tab); }
    void TakeButton(const orbelin::ExtraButton& button) override { project.buttons.push_back(button); }
    void TakeDefaultDir(const std::string&) override {}

    orbelin::ProjectData project;
};

orbelin::ProjectData ReadAsTheExtractor(const std::string& path)
{
    orbelin::CFile input(path, "rb");
    input.OpenOrThrow("cannot open");
    Taken taken;
    orbelin::ReadDataFile(input.get(), orbelin::ReaderVariant::Extractor, taken);
    return taken.project;
}

// The value of "key=" in autorun.inf, up to its line end.
std::string AutorunValue(const std::string& inf, const std::string& key)
{
    const std::size_t start = inf.find("\n" + key + "=");
    if (start == std::string::npos)
        return {};
    const std::size_t value = start + key.size() + 2;
    return inf.substr(value, inf.find_first_of("\r\n", value) - value);
}

// Presses Install on the selected tab and answers the unpacking program's box at the end.
struct Installed {
    MessageBoxInfo box;
    std::optional<DWORD> exitCode;
};

Installed Install(ExtractorRun& run, const MainWindow& window, const std::string& program)
{
    EXPECT_TRUE(Click(window.install));
    const auto started = WaitChildProcess(run.Id(), program);
    if (!started) {
        ADD_FAILURE() << program << " was not started";
        return {};
    }
    Process unpacker(*started);
    const HWND box = WaitMessageBox(unpacker.Id(), 60000);
    if (!box) {
        ADD_FAILURE() << program << " showed no box at the end";
        return {};
    }
    Installed installed{ReadMessageBox(box), std::nullopt};
    AnswerMessageBox(box, IDOK);
    installed.exitCode = unpacker.WaitExit();
    return installed;
}

TEST(CdSmoke, TheExportedExampleRunsFromTheCdAsAutoRunStartsIt)
{
    const char* reference = std::getenv("ORBELIN_CD_REFERENCE");
    ASSERT_TRUE(reference) << "run by tests/cd-smoke.sh, which names the folder of the archives' contents";
    ASSERT_EQ(GetDriveTypeA(CdRoot.c_str()), static_cast<UINT>(DRIVE_CDROM));
    EXPECT_FALSE(CreateDirectoryA((CdRoot + "written").c_str(), nullptr)) << "the CD can be written";

    const std::string inf = ReadWholeFile(CdRoot + "autorun.inf");
    const std::string program = AutorunValue(inf, "open");
    ASSERT_FALSE(program.empty()) << "autorun.inf names no program:\n" << inf;
    EXPECT_TRUE(FileExists(CdRoot + AutorunValue(inf, "icon"))) << "no CD icon";
    const orbelin::ProjectData project = ReadAsTheExtractor(CdRoot + "AUTORUN\\EXTRACT.DAT");
    ASSERT_FALSE(project.tabs.empty());

    ExtractorRun run(CdRoot + program, "", CdRoot);
    const MainWindow window = run.WaitMainWindow();
    std::vector<std::string> names;
    for (const auto& tab : project.tabs)
        names.push_back(tab.TabName);
    EXPECT_EQ(TabTexts(window.mainTab), names);
    const orbelin::ListType& first = project.tabs.front();
    EXPECT_EQ(TextOf(window.installto), "Install " + first.TabName + " to:");
    EXPECT_EQ(IsWindowVisible(window.icon) != FALSE, !first.IconFile.empty()) << "the icon " << first.IconFile;
    for (std::size_t n = 0; n < 3; ++n) {
        const bool defined = n < project.buttons.size();
        EXPECT_EQ(IsWindowVisible(window.extraButtons[n]) != FALSE, defined);
        if (defined) {
            EXPECT_EQ(TextOf(window.extraButtons[n]), project.buttons[n].ButtonName);
        }
    }

    // Every tab installed from the CD: the files on C: byte for byte (and with their times)
    // what went into the archive.
    const std::map<std::string, std::string> programs = {
        {"RAR", "unrar32.exe"}, {"ZIP", "pkunzip.exe"}, {"ACE", "unace.exe"}};
    for (std::size_t n = 0; n < project.tabs.size(); ++n) {
        const orbelin::ListType& tab = project.tabs[n];
        SCOPED_TRACE(tab.TabName);
        ASSERT_TRUE(ClickTab(window.mainTab, static_cast<int>(n)));
        const std::string target = TextOf(window.directory) + "\\" + (tab.NewDir.empty() ? tab.TabName : tab.NewDir);
        RemoveTree(target); // left by an earlier run
        const Installed installed = Install(run, window, programs.at(tab.CompType));
        EXPECT_EQ(installed.box.caption, "Installing " + tab.CompFile);
        const auto expected = FileTree(std::string(reference) + "\\" + tab.CompFile);
        ASSERT_FALSE(expected.empty()) << "nothing went into " << tab.CompFile;
        int files = 0;
        for (const auto& [name, content] : expected)
            files += content != "<folder>";
        EXPECT_EQ(installed.box.text,
                  std::to_string(files) + " files of " + tab.CompFile + " installed in " + target + ".");
        EXPECT_EQ(installed.exitCode, std::optional<DWORD>(0));
        EXPECT_EQ(FileTree(target), expected);
    }
    EXPECT_EQ(run.ExitWithButton(window), std::optional<DWORD>(0));
}

} // namespace
} // namespace e2e
