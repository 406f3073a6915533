// Install and the extra buttons: which folder is created and which command line reaches the
// started program. Copies of the stand-in program lie beside the extractor under the names
// of the unpacking programs and log how they were started.
#include "ExtractorTest.h"
#include "StandinLog.h"

namespace e2e {
namespace {

const orbelin::ExtraButton Sentinel = Button("Sentinel", "setup.exe sentinel");

class InstallTest : public ExtractorTest {
protected:
    InstallTest()
    {
        for (const char* program : {"unrar32.exe", "unace.exe", "pkunzip.exe", "setup.exe", "readme.exe"})
            PlaceStandin(scratch, std::string("cd\\") + program);
    }

    // Waits until the stand-ins have been started count times in all, and checks that each
    // started in BaseDir.
    std::vector<Launch> WaitStarts(std::size_t count) { return WaitStarts(count, Cd()); }
    std::vector<Launch> WaitStarts(std::size_t count, const std::string& baseDir)
    {
        auto launches = WaitLaunches(Cd(), count);
        EXPECT_EQ(launches.size(), count);
        for (const auto& launch : launches)
            EXPECT_TRUE(SamePath(launch.currentFolder, baseDir))
                << launch.program << " started in " << launch.currentFolder;
        return launches;
    }
};

// --- One Install per case ---------------------------------------------------------------

struct InstallCase {
    const char* name;
    orbelin::ListType tab;
    std::vector<std::string> existing;  // folders in the opened folder before Install
    const char* folder;                 // the target folder name
    bool created;                       // whether that folder can exist afterwards
    const char* program;                // nullptr: nothing is started
    std::string command;                // "{target}" stands for the target path
    const char* fileInTheWay = nullptr; // a file of that name in the opened folder
};

class Install : public InstallTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(Install, CreatesTheFolderAndStartsTheCommandLine)
{
    const InstallCase& c = GetParam();
    scratch.CreateFolder("target");
    for (const auto& folder : c.existing)
        scratch.CreateFolder("target\\" + folder);
    if (c.fileInTheWay)
        scratch.WriteFile(std::string("target\\") + c.fileInTheWay, "");
    // The sentinel button starts a program after Install, so that when Install should start
    // nothing, the sentinel's record shows that the test waited long enough.
    const MainWindow window = StartAndShow({{c.tab}, {Sentinel}, scratch.Join("target")});
    const std::string opened = TextOf(window.directory);
    ASSERT_TRUE(SamePath(opened, scratch.Join("target"))) << opened;

    ASSERT_TRUE(Click(window.install));
    ASSERT_TRUE(Click(window.extraButtons[0]));
    const auto launches = WaitStarts(c.program ? 2 : 1);

    std::vector<Launch> installs;
    for (const auto& launch : launches)
        if (launch.commandLine != Sentinel.ButtonRun)
            installs.push_back(launch);
    if (c.program) {
        ASSERT_EQ(installs.size(), 1u);
        std::string expected = c.command;
        expected.replace(expected.find("{target}"), 8, opened + "\\" + c.folder);
        EXPECT_TRUE(SamePath(installs[0].program, c.program)) << installs[0].program;
        EXPECT_EQ(installs[0].commandLine, expected);
    } else {
        EXPECT_TRUE(installs.empty()) << installs[0].commandLine;
    }
    if (c.created) {
        EXPECT_TRUE(scratch.IsFolder(std::string("target\\") + c.folder));
    }
    EXPECT_FALSE(WaitMessageBox(run->Id(), 0));
    ExpectExitByButton(window);
}

const char* const RarCommand = R"(unrar32.exe -y x "GAME1.RAR"  "{target}")";

const InstallCase InstallCases[] = {
    {"Rar", Tab("Game1", "RAR", "GAME1.RAR"), {}, "Game1", true, "unrar32.exe", RarCommand},
    {"Ace",
     Tab("Game2", "ACE", "data\\GAME2.ACE"),
     {},
     "Game2",
     true,
     "unace.exe",
     R"(unace.exe x "data\GAME2.ACE"  "{target}" -y)"},
    {"Zip",
     Tab("Tools", "ZIP", "\\tools.zip", "Utilities"),
     {},
     "Utilities",
     true,
     "pkunzip.exe",
     R"(pkunzip /o "\tools.zip"  "{target}")"},
    // The extractor keeps three characters of the type line.
    {"TypeLineRarxIsRar", Tab("Game1", "RARX", "GAME1.RAR"), {}, "Game1", true, "unrar32.exe", RarCommand},
    {"TypeLineWithTradeMarkSignIsRar",
     Tab("Game1", "RAR\x99", "GAME1.RAR"),
     {},
     "Game1",
     true,
     "unrar32.exe",
     RarCommand},
    {"LowerCaseTypeStartsNothing", Tab("Game1", "rar", "GAME1.RAR"), {}, "Game1", true, nullptr, ""},
    {"EmptyTypeStartsNothing", Tab("Game1", "", "GAME1.RAR"), {}, "Game1", true, nullptr, ""},
    {"TabNameWithBlank", Tab("Game 1", "RAR", "GAME1.RAR"), {}, "Game 1", true, "unrar32.exe", RarCommand},
    {"NewDirUnderMissingFolderFallsBackToTabName",
     Tab("Game1", "RAR", "GAME1.RAR", "Missing\\Files"),
     {},
     "Game1",
     true,
     "unrar32.exe",
     RarCommand},
    {"NewDirUnderExistingFolder",
     Tab("Game1", "RAR", "GAME1.RAR", "Games\\Game1"),
     {"Games"},
     "Games\\Game1",
     true,
     "unrar32.exe",
     RarCommand},
    {"ExistingNewDirStaysTheTarget",
     Tab("Game1", "RAR", "GAME1.RAR", "Games"),
     {"Games"},
     "Games",
     true,
     "unrar32.exe",
     RarCommand},
    // A folder that the system refuses to create for another reason than a missing path
    // (an invalid name, a file in the way) stays the target, and the program is started all
    // the same, as on a read-only medium.
    {"UncreatableNewDirStillStartsTheProgram",
     Tab("Game1", "RAR", "GAME1.RAR", "Bad|Name"),
     {},
     "Bad|Name",
     false,
     "unrar32.exe",
     RarCommand},
    {"NewDirNameTakenByAFileStaysTheTarget",
     Tab("Game1", "RAR", "GAME1.RAR", "Games"),
     {},
     "Games",
     false,
     "unrar32.exe",
     RarCommand,
     "Games"},
};

INSTANTIATE_TEST_SUITE_P(Install, Install, ::testing::ValuesIn(InstallCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Special places and repeated clicks ---------------------------------------------------

TEST_F(InstallTest, OnADriveRootTheTargetHasOneBackslash)
{
    const std::string target = "C:\\Game1";
    RemoveTree(target);
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")}, {}, "C:\\"});
    ASSERT_EQ(TextOf(window.directory), "C:\\");

    ASSERT_TRUE(Click(window.install));
    const auto launches = WaitStarts(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].commandLine, R"(unrar32.exe -y x "GAME1.RAR"  "C:\Game1")");
    EXPECT_TRUE(FolderExists(target));
    ExpectExitByButton(window);
    RemoveTree(target);
}

TEST_F(InstallTest, PressedTwiceStartsTheProgramTwice)
{
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")}, {}, scratch.Join("target")});
    ASSERT_TRUE(Click(window.install));
    ASSERT_TRUE(Click(window.install));
    const auto launches = WaitStarts(2);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].commandLine, launches[1].commandLine);
    EXPECT_EQ(launches[0].commandLine, "unrar32.exe -y x \"GAME1.RAR\"  \"" + TextOf(window.directory) + "\\Game1\"");
    EXPECT_FALSE(WaitMessageBox(run->Id(), 0)) << "the existing folder was reported";
    ExpectExitByButton(window);
}

TEST_F(InstallTest, InstallUsesTheSelectedTab)
{
    const MainWindow window = StartAndShow(
        {{Tab("Game1", "RAR", "GAME1.RAR"), Tab("Game2", "ACE", "GAME2.ACE", "Second")}, {}, scratch.Join("target")});
    ASSERT_TRUE(ClickTab(window.mainTab, 1));
    ASSERT_TRUE(Click(window.install));
    const auto launches = WaitStarts(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].commandLine, "unace.exe x \"GAME2.ACE\"  \"" + TextOf(window.directory) + "\\Second\" -y");
    EXPECT_TRUE(scratch.IsFolder("target\\Second"));
    EXPECT_FALSE(scratch.IsFolder("target\\Game1"));
    ExpectExitByButton(window);
}

TEST_F(InstallTest, ATestCopyStartsProgramsInTheFolderOfItsDataFile)
{
    scratch.CreateFolder("project");
    WriteProject(scratch, "project\\temp.tmp",
                 {{Tab("Game1", "RAR", "GAME1.RAR")}, {Button("Setup", "setup.exe /test")}, scratch.Join("target")});
    PlaceExtractor(scratch, "cd\\extract.lol", "project\\temp.tmp");
    const MainWindow window = Start("extract.lol", "\"" + scratch.Join("project") + "\"").WaitMainWindow();

    ASSERT_TRUE(Click(window.install));
    ASSERT_EQ(WaitStarts(1, scratch.Join("project")).size(), 1u);
    ASSERT_TRUE(Click(window.extraButtons[0]));
    const auto launches = WaitStarts(2, scratch.Join("project"));
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].commandLine, "setup.exe /test");
    ExpectExitByButton(window);
}

// --- The folder opened in the directory list box, not a highlighted one -------------------

struct OpenCase {
    const char* name;
    void (*open)(HWND directory, int item);
};

class OpenedFolder : public InstallTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenedFolder, IsWhereInstallCreatesTheTarget)
{
    scratch.CreateFolder("target");
    scratch.CreateFolder("target\\Sub");
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")}, {}, scratch.Join("target")});
    const auto items = ListBoxItems(window.directory);
    int sub = -1;
    for (std::size_t n = 0; n < items.size(); ++n)
        if (SamePath(items[n], "Sub"))
            sub = static_cast<int>(n);
    ASSERT_GE(sub, 0) << "no entry Sub in the directory list box";

    ASSERT_TRUE(SelectListItem(window.directory, sub));
    ASSERT_TRUE(Click(window.install));
    auto launches = WaitStarts(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].commandLine, "unrar32.exe -y x \"GAME1.RAR\"  \"" + TextOf(window.directory) + "\\Game1\"");
    EXPECT_TRUE(scratch.IsFolder("target\\Game1")) << "a highlighted entry is not the opened folder";

    GetParam().open(window.directory, sub);
    ASSERT_TRUE(WaitUntil([&] { return SamePath(TextOf(window.directory), scratch.Join("target\\Sub")); }))
        << TextOf(window.directory);
    ASSERT_TRUE(Click(window.install));
    launches = WaitStarts(2);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].commandLine, "unrar32.exe -y x \"GAME1.RAR\"  \"" + TextOf(window.directory) + "\\Game1\"");
    EXPECT_TRUE(scratch.IsFolder("target\\Sub\\Game1"));
    ExpectExitByButton(window);
}

const OpenCase OpenCases[] = {
    {"ByDoubleClick", [](HWND directory, int item) { PostDoubleClick(directory, item); }},
    {"ByEnter", [](HWND directory, int) { PostKey(directory, VK_RETURN); }},
};

INSTANTIATE_TEST_SUITE_P(Install, OpenedFolder, ::testing::ValuesIn(OpenCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Extra buttons ---------------------------------------------------------------------------

TEST_F(InstallTest, ExtraButtonsStartTheirCommandsUnchanged)
{
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")},
                                            {Button("Setup", R"(setup.exe /s "two words"  x)"), Button("Nothing", ""),
                                             Button("Read me", "readme.exe readme.txt")},
                                            ""});
    ASSERT_TRUE(Click(window.extraButtons[0]));
    auto launches = WaitStarts(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "setup.exe");
    EXPECT_EQ(launches[0].commandLine, R"(setup.exe /s "two words"  x)");

    // An empty command starts nothing and says nothing; the next button's start, which
    // comes after it, shows that the test waited long enough.
    ASSERT_TRUE(Click(window.extraButtons[1]));
    EXPECT_FALSE(WaitMessageBox(run->Id(), 0));
    ASSERT_TRUE(Click(window.extraButtons[2]));
    launches = WaitStarts(2);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].program, "readme.exe");
    EXPECT_EQ(launches[1].commandLine, "readme.exe readme.txt");
    ExpectExitByButton(window);
}

// A command line reaches its program whole or not at all: one longer than the system takes
// (32767 characters with the terminating zero) is not started cut short, and nothing is said.
TEST_F(InstallTest, LongCommandLinesStartWholeOrNotAtAll)
{
    const std::string whole = "setup.exe " + std::string(20000, 'a');
    const std::string tooLong = "setup.exe " + std::string(70000, 'b');
    const MainWindow window =
        StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")},
                      {Button("Whole", whole), Button("Too long", tooLong), Button("Read me", "readme.exe after")},
                      ""});
    ASSERT_TRUE(Click(window.extraButtons[0]));
    ASSERT_TRUE(Click(window.extraButtons[1]));
    EXPECT_FALSE(WaitMessageBox(run->Id(), 0));
    ASSERT_TRUE(Click(window.extraButtons[2]));
    const auto launches = WaitStarts(2);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].commandLine, whole);
    EXPECT_EQ(launches[1].commandLine, "readme.exe after");
    ExpectExitByButton(window);
}

// The stand-in, copied to program, registered in the test prefix as what opens .txt files
// while the object lives.
class TextFileOpener {
public:
    explicit TextFileOpener(const std::string& program)
    {
        char previous[256] = "";
        LONG size = sizeof previous;
        hadPrevious_ = RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", previous, &size) == ERROR_SUCCESS;
        previous_ = previous;
        const std::string command = "\"" + program + "\" \"%1\"";
        RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "OrbelinTestText", 0);
        RegSetValueA(HKEY_CLASSES_ROOT, "OrbelinTestText\\shell\\open\\command", REG_SZ, command.c_str(), 0);
    }
    ~TextFileOpener()
    {
        if (hadPrevious_)
            RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, previous_.c_str(), 0);
        for (const char* key : {"OrbelinTestText\\shell\\open\\command", "OrbelinTestText\\shell\\open",
                                "OrbelinTestText\\shell", "OrbelinTestText"})
            RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
    }
    TextFileOpener(const TextFileOpener&) = delete;
    TextFileOpener& operator=(const TextFileOpener&) = delete;

private:
    bool hadPrevious_ = false;
    std::string previous_;
};

// A button that names a document is no program: after the failed start, the shell's "open"
// starts the program registered for the document's kind, in BaseDir; a document that is not
// there is named with the reason in the error box.
TEST_F(InstallTest, ExtraButtonsOnADocumentOpenItWithItsProgram)
{
    PlaceStandin(scratch, "cd\\txtopen.exe");
    const TextFileOpener opener(Cd("txtopen.exe"));
    scratch.WriteFile("README.TXT", "read me");
    const MainWindow window = StartAndShow({{Tab("Game1", "RAR", "GAME1.RAR")},
                                            {Button("Read me", "..\\README.TXT"), Button("Gone", "..\\GONE.TXT")},
                                            ""});
    ASSERT_TRUE(Click(window.extraButtons[0]));
    const auto launches = WaitStarts(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "txtopen.exe");
    EXPECT_NE(launches[0].commandLine.find("README.TXT\""), std::string::npos) << launches[0].commandLine;

    PostClick(window.extraButtons[1]);
    const HWND box = WaitMessageBox(run->Id());
    ASSERT_TRUE(box) << "a document that is not there is not reported";
    const MessageBoxInfo shown = ReadMessageBox(box);
    EXPECT_EQ(shown.caption, "Orbelin");
    EXPECT_EQ(shown.text, "..\\GONE.TXT: the button's command cannot be run (File not found).");
    EXPECT_EQ(shown.icon, BoxIcon::Error);
    ASSERT_TRUE(AnswerMessageBox(box, IDOK));
    ExpectExitByButton(window);
}

} // namespace
} // namespace e2e
