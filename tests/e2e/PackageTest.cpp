// The release as a user gets it (tests/package-test.sh unzips it into a fresh folder and
// links drive D: to a copy of the example's files): the editor started from that folder
// opens the example and exports it onto D:, and the layout holds every file, taken from the
// release.
#include "ExportFixture.h"

#include <cstdlib>
#include <stdexcept>

namespace e2e {
namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: tests/package-test.sh runs this test");
    return value;
}

class PackageTest : public EditorTest {
protected:
    const std::string release = Variable("ORBELIN_RELEASE_FOLDER");
    const std::string example = Variable("ORBELIN_EXAMPLE_PROJECT");
};

TEST_F(PackageTest, TheEditorFromTheUnzippedReleaseExportsTheExampleWithNothingMissing)
{
    // Started as Explorer starts it: in its own folder.
    editor = std::make_unique<Process>("\"" + release + "\\editor.exe\"", release);
    const EditorWindow window = WaitMainWindow();
    PressOpen(window);
    Choose(example);
    ASSERT_TRUE(WaitUntil([&] {
        return Tabs(window) == std::vector<std::string>{"Demo Game", "Tools", "Extras"};
    })) << "the example is not open";

    const ExportWindow exportWindow = ShowExport(window);
    PostMessageA(exportWindow.drive, WM_CHAR, 'd', 1); // as typing D in the Drive box
    ASSERT_TRUE(WaitUntil([&] { return TextOf(exportWindow.cdRoot) == "D:\\"; }))
        << "the CD root list shows " << TextOf(exportWindow.cdRoot);
    PostClick(exportWindow.exportButton);
    Answer(ExportDone, IDOK); // not a box naming files that could not be copied

    EXPECT_EQ(ReadWholeFile("D:\\autorun.inf"),
              "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n");
    EXPECT_EQ(NamesUnder("D:\\autorun"), (std::vector<std::string>{"autorun.exe", "autorun.ico", "extract.dat",
                                                                   "pkunzip.exe", "unace.exe", "unrar32.exe"}));
    for (const char* name : {"autorun.ico", "pkunzip.exe", "unace.exe", "unrar32.exe"})
        EXPECT_TRUE(SameFileBytes("D:\\autorun\\" + std::string(name), release + "\\" + name));
    ExpectExtractorStampedFor("D:\\autorun\\autorun.exe", "D:\\autorun\\extract.dat");
    EXPECT_NE(ReadWholeFile("D:\\autorun\\extract.dat").find("..\\GAME.RAR"), std::string::npos);
    CloseWithoutQuestion(window);
}

} // namespace
} // namespace e2e
