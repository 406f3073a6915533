// How the extractor ends before it shows its window, which data file it reads, and where
// it puts the directory list box at start.
#include <functional>

#include "ExtractorTest.h"

namespace e2e {
namespace {

// One tab and no buttons; defaultDir sets the default-folder value, empty by default.
orbelin::ProjectData OneTab(const std::string& defaultDir = "")
{
    return {{Tab("Game1", "RAR", "GAME1.RAR")}, {}, defaultDir};
}

// --- Orderly ends without a word ------------------------------------------------------

struct SilentEndCase {
    const char* name;
    const char* program;
    const char* parameters;
    // Receives the test's Scratch and fills its cd folder before the extractor starts.
    std::function<void(const Scratch&)> layOut; // fills cd
};

class SilentEnd : public ExtractorTest, public ::testing::WithParamInterface<SilentEndCase> {};

TEST_P(SilentEnd, EndsWithStatusZeroAndNoWindow)
{
    // The layout runs before Start, so the extractor finds its files in place.
    GetParam().layOut(scratch);
    Start(GetParam().program, GetParam().parameters);
    // Zero is the status each case must end with, without a window.
    EXPECT_EQ(run->WaitSilentEnd(), 0u);
}

const SilentEndCase SilentEndCases[] = {
    {"StampOfAnotherDataFile", "extract.exe", "",
     [](const Scratch& s) {
         // Stamps the extractor with one project, then rewrites the data file with a different
         // default folder, so the stamp no longer fits.
         WriteProject(s, "cd\\extract.dat", OneTab());
         PlaceExtractor(s, "cd\\extract.exe", "cd\\extract.dat");
         WriteProject(s, "cd\\extract.dat", OneTab("C:\\Games"));
     }},
    {"DataFileMissing", "extract.exe", "",
     [](const Scratch& s) {
         // The extractor is stamped for other.dat, but no extract.dat sits beside it.
         WriteProject(s, "cd\\other.dat", OneTab());
         PlaceExtractor(s, "cd\\extract.exe", "cd\\other.dat");
     }},
    {"ZeroByteAppendedAfterStamping", "extract.exe", "",
     [](const Scratch& s) {
         WriteProject(s, "cd\\extract.dat", OneTab());
         PlaceExtractor(s, "cd\\extract.exe", "cd\\extract.dat");
         // Adds a single zero byte after stamping, so the file differs from what was stamped.
         s.WriteFile("cd\\extract.dat", ReadWholeFile(s.Join("cd\\extract.dat")) + '\0');
     }},
    {"UnstampedExtractor", "extract.exe", "",
     [](const Scratch& s) {
         // The data file is not empty, while an unstamped extractor fits only an empty one.
         WriteProject(s, "cd\\extract.dat", OneTab());
         PlaceUnstampedExtractor(s, "cd\\extract.exe");
     }},
    // A test copy reads temp.tmp in the folder it is given, never the extract.dat beside it.
    {"TestCopyGivenAFolderWithoutTempFile", "extract.lol", "\"..\\start\"",
     [](const Scratch& s) {
         // Started as extract.lol, given the start folder, which holds no temp.tmp.
         WriteProject(s, "cd\\extract.dat", OneTab());
         PlaceExtractor(s, "cd\\extract.lol", "cd\\extract.dat");
     }},
};

// Test names come from each case's name, which must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Startup, SilentEnd, ::testing::ValuesIn(SilentEndCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- A data file without any tab ------------------------------------------------------

struct NoTabCase {
    const char* name;
    std::string bytes;
    // When false, the unstamped extractor is used, which fits only an empty data file.
    bool stamped; // an unstamped extractor holds zero, the checksum of an empty file
};

class NoTab : public ExtractorTest, public ::testing::WithParamInterface<NoTabCase> {};

TEST_P(NoTab, SaysSoWithoutIconAndEndsWithStatusZero)
{
    // The bytes are written as-is and are not built through a project.
    scratch.WriteFile("cd\\extract.dat", GetParam().bytes);
    if (GetParam().stamped)
        PlaceExtractor(scratch, "cd\\extract.exe", "cd\\extract.dat");
    else
        PlaceUnstampedExtractor(scratch, "cd\\extract.exe");
    Start();

    HWND box = WaitMessageBox(run->Id());
    ASSERT_TRUE(box) << "no message box";
    // A timeout of 0 checks only what is open at this moment, right after the message box has
    // appeared.
    EXPECT_FALSE(WaitTopWindow(run->Id(), "TMainForm", true, 0)) << "main window shown";
    const auto message = ReadMessageBox(box);
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.text, "You must have at least 1 tab to run the extractor");
    EXPECT_EQ(message.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(message.icon, BoxIcon::None);
    // The box has no owner, since no main window exists.
    EXPECT_FALSE(message.owned);
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    EXPECT_EQ(run->WaitSilentEnd(), 0u);
}

// This file holds buttons and a default folder, but not one tab line.
const NoTabCase NoTabCases[] = {
    {"ButtonsAndDefaultFolderButNoTab", Lines({Separator, "@Readme", "readme.exe", Separator, "$Games", Separator}),
     true},
    {"EmptyFileBesideUnstampedExtractor", "", false},
    // Lines ended by line feeds alone make one single line.
    {"LinesEndedByLineFeedsAlone", Separator + "\n*Game1\nGAME1.RAR\nRAR\n" + Separator + "\n$\n", true},
    // The extractor never examines the last line, even when it is a tab line.
    {"TabLineAsLastLine", Lines({Separator}) + "*Game1", true},
};

// Named after each case's name, like the other suites.
INSTANTIATE_TEST_SUITE_P(Startup, NoTab, ::testing::ValuesIn(NoTabCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Which data file is read ----------------------------------------------------------

// The two projects hold the same bytes in another order, so one stamp fits both and only
// the order of the tabs tells which file was read.
const orbelin::ProjectData TempProject{{Tab("Alpha", "RAR", "A.RAR"), Tab("Beta", "RAR", "B.RAR")}, {}, ""};
// The same tab names as TempProject, paired with the other archives.
const orbelin::ProjectData OwnProject{{Tab("Beta", "RAR", "A.RAR"), Tab("Alpha", "RAR", "B.RAR")}, {}, ""};

struct DataFileChoiceCase {
    const char* name;
    const char* program;
    // The placeholder is replaced in the test with the full path of the folder.
    std::string parameters; // "<data>" stands for the folder "test data" that holds temp.tmp
    std::vector<std::string> tabs;
};

class DataFileChoice : public ExtractorTest, public ::testing::WithParamInterface<DataFileChoiceCase> {};

TEST_P(DataFileChoice, ShowsTheTabsOfTheFileItReads)
{
    // The space in the folder name tests the quoting of the parameter.
    scratch.CreateFolder("test data");
    WriteProject(scratch, "test data\\temp.tmp", TempProject);
    WriteProject(scratch, "test data\\extract.dat", OwnProject);
    WriteProject(scratch, "cd\\extract.dat", OwnProject);
    // The copy takes its name from the case, so the name decides how it behaves.
    PlaceExtractor(scratch, std::string("cd\\") + GetParam().program, "cd\\extract.dat");
    std::string parameters = GetParam().parameters;
    const auto at = parameters.find("<data>");
    // "<data>" is 6 characters long, and only its first occurrence is replaced.
    if (at != std::string::npos)
        parameters.replace(at, 6, scratch.Join("test data"));

    Start(GetParam().program, parameters);
    const MainWindow window = run->WaitMainWindow();
    // Only the order of the tabs tells which of the two projects was read.
    EXPECT_EQ(TabTexts(window.mainTab), GetParam().tabs);
    ExpectExitByButton(window);
}

const std::vector<std::string> TempTabs{"Alpha", "Beta"};
const std::vector<std::string> OwnTabs{"Beta", "Alpha"};

const DataFileChoiceCase DataFileChoiceCases[] = {
    {"TestCopyReadsTempFileInItsParameter", "extract.lol", "\"<data>\"", TempTabs},
    {"UpperCaseTestCopy", "EXTRACT.LOL", "\"<data>\"", TempTabs},
    {"ParameterWithTrailingBackslash", "extract.lol", "\"<data>\\\"", TempTabs},
    {"TestCopyWithoutParameterReadsItsOwnDataFile", "extract.lol", "", OwnTabs},
    {"ShippedNameIgnoresItsParameter", "extract.exe", "\"<data>\"", OwnTabs},
};

INSTANTIATE_TEST_SUITE_P(Startup, DataFileChoice, ::testing::ValuesIn(DataFileChoiceCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Where the directory list box starts ----------------------------------------------

struct DefaultFolderCase {
    const char* name;
    // Each line is followed by a separator when the data is built.
    std::vector<std::string> lines;   // default-folder lines; "<abs>" is scratch\abs
    std::string shown;                // relative to the scratch folder
    std::vector<std::string> created; // relative to the scratch folder
};

class DefaultFolder : public ExtractorTest, public ::testing::WithParamInterface<DefaultFolderCase> {};

TEST_P(DefaultFolder, IsCreatedRelativeToBaseDirAndOpened)
{
    // Every case starts with one tab, so the main window opens.
    std::string data = Lines({Separator, "*Game1", "GAME1.RAR", "RAR", Separator});
    for (std::string line : GetParam().lines) {
        const auto at = line.find("<abs>");
        if (at != std::string::npos)
            line.replace(at, 5, scratch.Join("abs"));
        data += Lines({line, Separator});
    }
    PlaceDataBytes(data);
    const MainWindow window = Start().WaitMainWindow();

    const std::string shown = TextOf(window.directory);
    EXPECT_TRUE(SamePath(shown, scratch.Join(GetParam().shown)))
        << "Directory shows " << shown << ", expected " << scratch.Join(GetParam().shown);
    // Compares the drive letter and colon, as in "C:", of the drive box with the folder shown.
    EXPECT_TRUE(SamePath(ComboBoxSelection(window.drive).substr(0, 2), shown.substr(0, 2)))
        << "Drive shows " << ComboBoxSelection(window.drive);
    for (const auto& folder : GetParam().created)
        EXPECT_TRUE(scratch.IsFolder(folder)) << folder << " not created";
    // A relative name must resolve against the extractor's cd folder, never the start folder.
    EXPECT_FALSE(scratch.IsFolder("start\\Games")) << "created relative to the start folder";
    ExpectExitByButton(window);
}

const DefaultFolderCase DefaultFolderCases[] = {
    {"RelativeName", {"$Games"}, "cd\\Games", {"cd\\Games"}},
    {"FullPath", {"$<abs>"}, "abs", {"abs"}},
    {"ExistingFolderGivenRelatively", {"$..\\start"}, "start", {}},
    {"LastOfTwoLinesDecides", {"$Games", "$Second"}, "cd\\Second", {"cd\\Games", "cd\\Second"}},
    {"EmptyValueLeavesTheStartFolder", {"$"}, "start", {}},
    {"NoLineLeavesTheStartFolder", {}, "start", {}},
};

// Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(Startup, DefaultFolder, ::testing::ValuesIn(DefaultFolderCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace e2e
