#include <algorithm>
#include <optional>

#include "IoError.h"
#include "LayoutFixture.h"
#include "WorkedExample.h"

using namespace orbelin;

namespace {

const std::string S = Separator;
const std::string AutorunInf = "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n";
const std::vector<std::string> Companions = {"unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"};

using ExportLayout = LayoutFixture;

ProjectData OneTab(const std::string& compFile, const std::string& iconFile = "")
{
    ProjectData project;
    project.tabs = {Tab("Game", compFile, "RAR", "", iconFile)};
    return project;
}

} // namespace

TEST_F(ExportLayout, WritesTheWholeLayoutWithPathsInsideTheRootMadeRelative)
{
    WriteOnDrive(OnDrive("Icons\\Disk.ico"), "disk icon");
    std::filesystem::create_directory(InBase("icons"));
    WriteBytes(InBase("icons/Rel.ico"), "relative icon");
    ProjectData project;
    project.tabs = {Tab("Game", "q:\\MyCD\\Data\\Game.rar", "RAR", "Games", OnDrive("MyCD\\Icons\\Tab.ico")),
                    Tab("Tools", "Data\\Tools.zip", "ZIP", "", OnDrive("Icons\\Disk.ico")),
                    Tab("Net", "\\\\Server\\Share\\Net.ace", "ACE", "", "icons\\Rel.ico"),
                    Tab("Empty", "", "")};
    project.buttons = {{"Setup", OnDrive("MyCD\\Setup.exe /s")}, {"Nothing", ""}};
    project.DefaultDir = OnDrive("MyCD\\Games");

    const ExportResult result = Export(project, OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    EXPECT_TRUE(result.missing.empty());
    EXPECT_TRUE(asked_.empty());
    const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat"));
    EXPECT_EQ(dataFile, Lines({S, "*Game", "..\\DATA\\GAME.RAR", "RAR", "[Games]", ">..\\ICONS\\TAB.ICO<", S,
                               "*Tools", "Data\\Tools.zip", "ZIP", ">DISK.ICO<", S,
                               "*Net", "\\\\Server\\Share\\Net.ace", "ACE", ">REL.ICO<", S,
                               "*Empty", "", "", S,
                               "@Setup", "..\\SETUP.EXE /S", S, "@Nothing", "", S,
                               "$" + OnDrive("MyCD\\Games"), S}));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun.inf")), AutorunInf);
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\autorun.exe")), StampedExtractor(dataFile));
    for (const std::string& name : Companions)
        EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\" + name)), ReadBytes(InBase(name))) << name;
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\DISK.ICO")), "disk icon");
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\REL.ICO")), "relative icon");
    EXPECT_EQ(Entries(OnDrive("MyCD")), (std::vector<std::string>{"autorun", "autorun.inf"}));
    EXPECT_EQ(Entries(OnDrive("MyCD\\autorun")),
              (std::vector<std::string>{"DISK.ICO", "REL.ICO", "autorun.exe", "autorun.ico", "extract.dat",
                                        "pkunzip.exe", "unace.exe", "unrar32.exe"}));
    EXPECT_EQ(NamesOf(result.written),
              (std::vector<std::string>{"DISK.ICO", "REL.ICO", "extract.dat", "autorun.exe", "unace.exe",
                                        "pkunzip.exe", "unrar32.exe", "autorun.ico", "autorun.inf"}));
}

TEST_F(ExportLayout, PutsTheLayoutOfADriveRootCdAtTheDrivesRoot)
{
    const ExportResult result = Export(OneTab(OnDrive("Games\\Game.rar")), OnDrive(""));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    EXPECT_EQ(ReadOnDrive(OnDrive("autorun.inf")), AutorunInf);
    EXPECT_EQ(ReadOnDrive(OnDrive("autorun\\extract.dat")), Lines({S, "*Game", "..\\GAMES\\GAME.RAR", "RAR", S, "$", S}));
}

TEST_F(ExportLayout, AsksAboutEachDrivePathOutsideTheRootAndKeepsItOnYes)
{
    ProjectData project;
    project.tabs = {Tab("Beside", OnDrive("MyCD2\\Game.rar"), "RAR"), Tab("Other", "C:\\Archives\\Game.rar", "ACE"),
                    Tab("Inside", OnDrive("MyCD\\In.zip"), "ZIP")};
    project.buttons = {{"Setup", "c:\\Tools\\Setup.exe /s"}};

    const ExportResult result = Export(project, OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    EXPECT_EQ(asked_, (std::vector<std::string>{OnDrive("MyCD2\\Game.rar"), "C:\\Archives\\Game.rar",
                                                 "c:\\Tools\\Setup.exe /s"}));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat")),
              Lines({S, "*Beside", OnDrive("MyCD2\\Game.rar"), "RAR", S, "*Other", "C:\\Archives\\Game.rar", "ACE", S,
                     "*Inside", "..\\IN.ZIP", "ZIP", S, "@Setup", "c:\\Tools\\Setup.exe /s", S, "$", S}));
}

TEST_F(ExportLayout, DecliningTheFirstWarningRemovesWhatTheExportWrote)
{
    struct DeclineCase {
        const char* name;
        std::vector<std::string> before;          // files in the CD root before the export
        std::optional<std::vector<std::string>> left; // the autorun folder's entries after it
    };
    const DeclineCase cases[] = {
        {"empty CD root", {}, std::nullopt},
        {"an older layout", {"autorun\\autorun.exe", "autorun\\unace.exe", "autorun.inf"}, std::nullopt},
        {"a file of the user's in autorun", {"autorun\\readme.txt"}, std::vector<std::string>{"readme.txt"}},
    };
    WriteOnDrive(OnDrive("Icons\\Disk.ico"), "disk icon");
    ProjectData project;
    project.tabs = {Tab("Inside", OnDrive("MyCD\\Game.rar"), "RAR", "", OnDrive("Icons\\Disk.ico")),
                    Tab("Other", "C:\\Archives\\Game.rar", "ACE"), Tab("Third", "D:\\Third.rar", "RAR")};
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Real(OnDrive("MyCD")));
        std::filesystem::create_directories(Real(OnDrive("MyCD")));
        for (const std::string& file : c.before)
            WriteOnDrive(OnDrive("MyCD\\" + file), "older");
        asked_.clear();

        const ExportResult result = Export(project, OnDrive("MyCD"), false);

        EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
        EXPECT_EQ(asked_, std::vector<std::string>{"C:\\Archives\\Game.rar"});
        EXPECT_TRUE(result.written.empty());
        EXPECT_EQ(Entries(OnDrive("MyCD")), c.left ? std::vector<std::string>{"autorun"} : std::vector<std::string>{});
        if (c.left) {
            EXPECT_EQ(Entries(OnDrive("MyCD\\autorun")), *c.left);
        }
    }
}

TEST_F(ExportLayout, TwoTabIconsOfOneNameLeaveTheLastOneCopied)
{
    struct SameNameCase {
        const char* name;
        bool firstThere;
        bool secondThere;
        std::string left; // in R0\autorun\TAB.ICO
        ExportOutcome outcome;
    };
    const SameNameCase cases[] = {
        {"both there", true, true, "second icon", ExportOutcome::Done},
        {"only the second there", false, true, "second icon", ExportOutcome::Done},
        {"only the first there", true, false, "first icon", ExportOutcome::FilesMissing},
    };
    ProjectData project;
    project.tabs = {Tab("A", "a.rar", "RAR", "", OnDrive("A\\Tab.ico")), Tab("B", "b.rar", "RAR", "", OnDrive("B\\tab.ICO"))};
    for (const SameNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Real(OnDrive("MyCD\\autorun")));
        std::filesystem::remove_all(Real(OnDrive("A")));
        std::filesystem::remove_all(Real(OnDrive("B")));
        if (c.firstThere)
            WriteOnDrive(OnDrive("A\\Tab.ico"), "first icon");
        if (c.secondThere)
            WriteOnDrive(OnDrive("B\\tab.ICO"), "second icon");

        const ExportResult result = Export(project, OnDrive("MyCD"));

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(NamesOf(result.missing),
                  c.outcome == ExportOutcome::Done ? std::vector<std::string>{} : std::vector<std::string>{"TAB.ICO"});
        EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat")),
                  Lines({S, "*A", "a.rar", "RAR", ">TAB.ICO<", S, "*B", "b.rar", "RAR", ">TAB.ICO<", S, "$", S}));
        EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\TAB.ICO")), c.left);
    }
}

TEST_F(ExportLayout, ExportingTwiceReplacesWhatTheSecondExportWrites)
{
    WriteOnDrive(OnDrive("Icons\\Old.ico"), "old icon");
    ASSERT_EQ(Export(OneTab("first.rar", OnDrive("Icons\\Old.ico")), OnDrive("MyCD")).outcome, ExportOutcome::Done);
    WriteBytes(InBase("unace.exe"), "newer unace");

    const ExportResult result = Export(OneTab("second.rar"), OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat"));
    EXPECT_EQ(dataFile, Lines({S, "*Game", "second.rar", "RAR", S, "$", S}));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\autorun.exe")), StampedExtractor(dataFile));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\unace.exe")), "newer unace");
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\OLD.ICO")), "old icon");
    EXPECT_FALSE(IsOnDrive(OnDrive("MyCD\\autorun\\autorun.dat")));
}

TEST_F(ExportLayout, IntoTheFolderItsProgramsComeFromKeepsThemWhateverTheAnswer)
{
    // The programs kept in the CD's autorun folder: the export's base folder is that folder.
    const std::filesystem::path cd = std::filesystem::path(baseDir_).parent_path() / "cd";
    const std::filesystem::path autorun = cd / "autorun";
    std::filesystem::create_directories(autorun);
    for (const std::string& name : {std::string("extract.exe"), Companions[0], Companions[1], Companions[2], Companions[3]})
        std::filesystem::copy_file(InBase(name), autorun / name);

    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "completed" : "declined");
        const ExportResult result = ExportCdLayout(OneTab("C:\\Far.rar"), cd.string(), autorun.string(), files_,
                                                   [keep](const std::string&) { return keep; });

        EXPECT_EQ(result.outcome, keep ? ExportOutcome::Done : ExportOutcome::Cancelled);
        EXPECT_TRUE(result.missing.empty());
        for (const std::string& name : Companions)
            EXPECT_EQ(ReadBytes((autorun / name).string()), ReadBytes(InBase(name))) << name;
        if (!keep) {
            EXPECT_TRUE(result.written.empty()) << "the programs' own files are no leftovers of the export";
        }
    }
}

TEST_F(ExportLayout, ReusesALayoutWhoseNamesDifferInLetterCase)
{
    for (const char* name : {"AUTORUN.INF", "AUTORUN\\AUTORUN.EXE", "AUTORUN\\EXTRACT.DAT", "AUTORUN\\UNACE.EXE"})
        WriteOnDrive(OnDrive("MyCD\\") + name, "from a CD");

    const ExportResult result = Export(OneTab("game.rar"), OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    EXPECT_EQ(Entries(OnDrive("MyCD")), (std::vector<std::string>{"AUTORUN", "AUTORUN.INF"}));
    EXPECT_EQ(Entries(OnDrive("MyCD\\AUTORUN")),
              (std::vector<std::string>{"EXTRACT.DAT", "autorun.exe", "autorun.ico", "pkunzip.exe", "unace.exe",
                                        "unrar32.exe"}));
    const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\AUTORUN\\EXTRACT.DAT"));
    EXPECT_EQ(dataFile, Lines({S, "*Game", "game.rar", "RAR", S, "$", S}));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\AUTORUN\\autorun.exe")), StampedExtractor(dataFile));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\AUTORUN.INF")), AutorunInf);
}

TEST_F(ExportLayout, NamesTheFilesItCouldNotCopyAndWritesTheRest)
{
    struct MissingCase {
        const char* name;
        std::string removedFromBase;
        std::string icon;
        std::vector<std::string> missing;
    };
    const MissingCase cases[] = {
        {"an unpacking program", "unrar32.exe", "", {"unrar32.exe"}},
        {"the CD icon", "autorun.ico", "", {"autorun.ico"}},
        {"a tab icon", "", OnDrive("Icons\\Gone.ico"), {"GONE.ICO"}},
        {"a companion and a tab icon", "unace.exe", OnDrive("Icons\\Gone.ico"), {"GONE.ICO", "unace.exe"}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Real(OnDrive("MyCD")));
        std::filesystem::create_directories(Real(OnDrive("MyCD")));
        const std::string removed = c.removedFromBase.empty() ? "" : ReadBytes(InBase(c.removedFromBase));
        if (!removed.empty())
            std::filesystem::remove(InBase(c.removedFromBase));

        const ExportResult result = Export(OneTab("game.rar", c.icon), OnDrive("MyCD"));

        EXPECT_EQ(result.outcome, ExportOutcome::FilesMissing);
        EXPECT_EQ(NamesOf(result.missing), c.missing);
        for (const std::string& path : result.missing)
            EXPECT_FALSE(IsOnDrive(OnDrive("MyCD\\autorun\\" + NamesOf({path})[0]))) << path;
        const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat"));
        EXPECT_EQ(dataFile, c.icon.empty() ? Lines({S, "*Game", "game.rar", "RAR", S, "$", S})
                                           : Lines({S, "*Game", "game.rar", "RAR", ">GONE.ICO<", S, "$", S}));
        EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\autorun.exe")), StampedExtractor(dataFile));
        EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun.inf")), AutorunInf);
        if (!removed.empty())
            WriteBytes(InBase(c.removedFromBase), removed);
    }
}

TEST_F(ExportLayout, WithoutExtractExeWritesNothing)
{
    std::filesystem::remove(InBase("extract.exe"));
    std::filesystem::create_directories(Real(OnDrive("MyCD")));
    const std::filesystem::path currentBefore = std::filesystem::current_path();

    const ExportResult result = Export(OneTab("C:\\Archives\\Game.rar"), OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::ExtractorMissing);
    EXPECT_TRUE(result.written.empty());
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(Entries(OnDrive("MyCD")).empty());
    EXPECT_EQ(std::filesystem::current_path(), currentBefore);
}

TEST_F(ExportLayout, AFailedCheckedStepThrowsAndLeavesWhatWasWritten)
{
    WriteOnDrive(OnDrive("MyCD\\autorun"), "a file where the folder belongs");
    WriteOnDrive(OnDrive("Icons\\Disk.ico"), "disk icon");

    try {
        Export(OneTab("game.rar", OnDrive("Icons\\Disk.ico")), OnDrive("MyCD"));
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(NamesOf({e.path()}), std::vector<std::string>{"extract.dat"});
    }
    EXPECT_EQ(Entries(OnDrive("MyCD")), std::vector<std::string>{"autorun"});
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun")), "a file where the folder belongs");
}

TEST_F(ExportLayout, TakesCdRootsLongerThanTheOld256ByteBuffersAllowed)
{
    // 238 overflowed those buffers (R0 up to 235) and still fits the platform's MAX_PATH.
    std::vector<std::size_t> lengths = {238};
#ifndef _WIN32
    lengths.push_back(1000);
#endif
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        std::string root = OnDrive("MyCD");
        while (root.size() + 1 < length)
            root += "\\" + std::string(std::min<std::size_t>(50, length - root.size() - 1), 'x');
        ASSERT_EQ(root.size(), length);
        std::filesystem::create_directories(Real(root));

        const ExportResult result = Export(OneTab(root + "\\Game.rar"), root);

        EXPECT_EQ(result.outcome, ExportOutcome::Done);
        const std::string dataFile = ReadOnDrive(root + "\\autorun\\extract.dat");
        EXPECT_EQ(dataFile, Lines({S, "*Game", "..\\GAME.RAR", "RAR", S, "$", S}));
        EXPECT_EQ(ReadOnDrive(root + "\\autorun\\autorun.exe"), StampedExtractor(dataFile));
        EXPECT_EQ(ReadOnDrive(root + "\\autorun.inf"), AutorunInf);
    }
}
