// The editor's Export, `orbelin.exe export` and the native `orbelin export` write one CD
// layout: given one project, one CD root and the same programs, the same files with the
// same bytes.
#include "ExportFixture.h"

#include <stdexcept>

#include "DataFile.h"

namespace e2e {
namespace {

// Linux names the files of drive Z: without the drive: Z:\work\cd is /work\cd to the
// native tool, which reads backslashes as separators.
std::string NativeSpelling(const std::string& windowsPath)
{
    if (windowsPath.size() < 3 || !SamePath(windowsPath.substr(0, 3), "Z:\\"))
        throw std::runtime_error(windowsPath + " is not on drive Z:");
    return "/" + windowsPath.substr(3);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Every case that the export core tells apart: archives and commands inside the CD root,
// beside it (a folder whose name only starts like it), on other drives, relative, on the
// network and empty; icons relative, from outside twice under one name, and inside.
// cdRoot and iconFolder are spelt for the program that reads the project; values that are
// only written out keep the Windows spelling, so that all three write the same.
orbelin::ProjectData SameBytesProject(const std::string& cdRoot, const std::string& iconFolder,
                                      const std::string& windowsCdRoot)
{
    return {{Tab("Game", "RAR", cdRoot + "\\Data\\Game.rar", "", "icons\\tab.ico"),
             Tab("Beside", "ZIP", windowsCdRoot + "2\\x.zip", "Other", iconFolder + "\\A\\Same.ico"),
             Tab("Drive", "ACE", "C:\\Archives\\Game.ace", "", iconFolder + "\\B\\same.ICO"),
             Tab("Net", "RAR", "\\\\Server\\Share\\Net.rar", "", cdRoot + "\\Icons\\In.ico"),
             Tab("Relative", "ZIP", "Archives\\Rel.zip", "relative"), Tab("Empty", "", "")},
            {Button("Setup", cdRoot + "\\Setup.exe /s"), Button("Far", "E:\\Tools\\Run.exe"), Button("None", "")},
            "C:\\Games"};
}
constexpr int WarningsOfTheProject = 3; // Beside, Drive, Far

class SameBytesTest : public ExportTest {
protected:
    SameBytesTest()
    {
        scratch.CreateFolder("app\\icons");
        scratch.WriteFile("app\\icons\\Tab.ico", "relative icon");
        for (const char* folder : {"files\\A", "files\\B"})
            scratch.CreateFolder(folder);
        scratch.WriteFile("files\\A\\Same.ico", "first icon");
        scratch.WriteFile("files\\B\\same.ICO", "second icon");
    }

    // Moves the layout in cd to the folder and leaves cd empty for the next export.
    std::string KeepLayoutAs(const std::string& name)
    {
        if (!MoveFileA(Cd().c_str(), scratch.Join(name).c_str()))
            throw std::runtime_error("cannot move " + Cd());
        scratch.CreateFolder("cd");
        return scratch.Join(name);
    }

    void ExpectSameLayout(const std::string& expectedFolder, const std::string& writer)
    {
        const auto expected = FilesUnder(expectedFolder);
        const auto written = FilesUnder(Cd());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(NamesUnder(Cd()), NamesUnder(expectedFolder)) << writer;
        for (const auto& [name, bytes] : expected) {
            const auto found = written.find(name);
            EXPECT_TRUE(found != written.end() && found->second == bytes) << writer << " wrote another " << name;
        }
    }

    // Runs the native tool through the host's shell; empty when it succeeded.
    std::string RunNativeExport(const std::string& nativeProject, const std::string& cdRoot)
    {
        const std::string tool = E2E_NATIVE_TOOL;
        if (!FileExists("Z:" + tool))
            throw std::runtime_error("no native orbelin at " + tool + " (scripts/build.sh builds it)");
        const std::string output = scratch.Join("native.out");
        const int status =
            RunOnHost("'" + tool + "' export '" + HostPath(nativeProject) + "' '" + NativeSpelling(cdRoot) +
                      "' --from '" + NativeSpelling(App()) + "' --yes >'" + HostPath(output) + "' 2>&1");
        return status == 0 ? "" : "the native export failed: " + ReadWholeFile(output);
    }
};

TEST_F(SameBytesTest, TheEditorOrbelinExeAndTheNativeToolWriteTheSameLayout)
{
    OpenExport(SameBytesProject(Cd(), scratch.Join("files"), Cd()));
    // The text the editor exports with, given to the tools as it is.
    const std::string cdRoot = TextOf(exportWindow.cdRoot);
    PostClick(exportWindow.exportButton);
    ExportAnyway();
    for (int warning = 0; warning < WarningsOfTheProject; ++warning)
        Answer(LinkWarning, IDYES);
    Answer(ExportDone, IDOK);
    const std::string editorLayout = KeepLayoutAs("editor-cd");

    const std::string output = scratch.Join("orbelin-exe.out");
    Process orbelinExe(Quoted(BinFolder() + "\\orbelin.exe") + " export " + Quoted(projectFile) + " " + Quoted(cdRoot) +
                           " --from " + Quoted(App()) + " --yes",
                       scratch.Join("start"), output);
    EXPECT_EQ(orbelinExe.WaitExit(), std::optional<DWORD>(0)) << ReadWholeFile(output);
    ExpectSameLayout(editorLayout, "orbelin.exe");
    KeepLayoutAs("orbelin-exe-cd");

    const std::string nativeProject = scratch.Join("native.obq");
    scratch.WriteFile("native.obq",
                      orbelin::DataFileText(SameBytesProject(NativeSpelling(cdRoot),
                                                             NativeSpelling(scratch.Join("files")), cdRoot)));
    EXPECT_EQ(RunNativeExport(nativeProject, cdRoot), "");
    ExpectSameLayout(editorLayout, "the native orbelin");
}

} // namespace
} // namespace e2e
