// The exported example as a user meets it: on a CD in drive D:, its program started the
// way AutoRun starts the one that autorun.inf names. tests/cd-smoke.sh burns the CD,
// makes it drive D: and runs this.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CFile.h"
#include "DataFile.h"
#include "ExtractorRun.h"
#include "Scratch.h"
#include "StandinLog.h"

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

TEST(CdSmoke, TheExportedExampleRunsFromTheCdAsAutoRunStartsIt)
{
    const char* logFolder = std::getenv("ORBELIN_STANDIN_LOG");
    ASSERT_TRUE(logFolder) << "run by tests/cd-smoke.sh, which names the stand-ins' log folder";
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

    ASSERT_EQ(first.CompType, "RAR") << "Install below is checked for a RAR archive";
    const std::string target = TextOf(window.directory) + "\\" + (first.NewDir.empty() ? first.TabName : first.NewDir);
    RemoveTree(target); // left by an earlier run
    ASSERT_TRUE(Click(window.install));
    const auto launches = WaitLaunches(logFolder, 1);
    ASSERT_EQ(launches.size(), 1u);
    // unrar32.exe is nowhere but beside the extractor on the CD, the folder it is started in.
    EXPECT_EQ(launches[0].program, "unrar32.exe");
    EXPECT_EQ(launches[0].commandLine, "unrar32.exe -y x \"" + first.CompFile + "\"  \"" + target + "\"");
    EXPECT_TRUE(SamePath(launches[0].currentFolder, CdRoot + "AUTORUN")) << launches[0].currentFolder;
    EXPECT_TRUE(FolderExists(target)) << target;
    EXPECT_EQ(run.ExitWithButton(window), std::optional<DWORD>(0));
}

} // namespace
} // namespace e2e
