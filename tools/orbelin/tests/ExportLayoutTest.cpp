/*
 * Tests ExportCdLayout through LayoutFixture. Each case builds a ProjectData of tabs, buttons and
 * a default folder, exports it into a CD root on the test drive, and compares what lands there
 * with the expected layout: extract.dat, autorun.inf, the companion programs copied from the base
 * folder, and autorun.exe, which is extract.exe stamped with the checksum of extract.dat. The
 * fixture's Export records every question about a path outside the root in asked_ and gives one
 * fixed answer, so cases can check what was asked and what a "no" undoes. Further cases cover
 * missing sources, failing file calls, path length limits, letter case, and the CD's own autorun
 * folder used as the base.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "IoError.h"
#include "LayoutFixture.h"
#include "WorkedExample.h"

using namespace orbelin;

namespace {

// The line that opens and closes every record of extract.dat: each tab, each button, and the final
// "$" default-folder record sits between two of these.
const std::string S = Separator;
// The exact autorun.inf every export writes, whatever the project, with CRLF line ends; the cases
// compare it byte for byte.
const std::string AutorunInf = "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n";
// The files copied from the base folder into the autorun folder beside autorun.exe, in the order
// they appear in ExportResult::written.
const std::vector<std::string> Companions = {"unace.exe", "pkunzip.exe", "unrar32.exe", "autorun.ico"};

using ExportLayout = LayoutFixture;

// A project with a single RAR tab named Game and no folder to create. Its default folder is empty,
// so its extract.dat ends with a bare "$" record.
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
    // Each path here takes a different route. A path inside the root, even with a lower-case drive
    // letter, becomes "..\"-relative to the autorun folder and is upper-cased. A relative path and
    // a UNC path are kept as spelt. The icon inside the root is referenced in place. Icons outside
    // it are copied into the autorun folder under their upper-cased file name.
    project.tabs = {Tab("Game", "q:\\MyCD\\Data\\Game.rar", "RAR", "Games", OnDrive("MyCD\\Icons\\Tab.ico")),
                    Tab("Tools", "Data\\Tools.zip", "ZIP", "", OnDrive("Icons\\Disk.ico")),
                    Tab("Net", "\\\\Server\\Share\\Net.ace", "ACE", "", "icons\\Rel.ico"), Tab("Empty", "", "")};
    // A button whose command lies inside the root comes out relative and upper-cased as a whole,
    // arguments included: "..\SETUP.EXE /S". An empty command gives an empty line.
    project.buttons = {{"Setup", OnDrive("MyCD\\Setup.exe /s")}, {"Nothing", ""}};
    project.DefaultDir = OnDrive("MyCD\\Games");

    const ExportResult result = Export(project, OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    EXPECT_TRUE(result.missing.empty());
    // No question is asked: a UNC path, a relative path, icons and a default folder inside the
    // root are all used without asking.
    EXPECT_TRUE(asked_.empty());
    const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat"));
    // The record layout is: "*" tab name, archive path, archive type, an optional "[folder]" line,
    // and an optional ">icon<" line. The empty tab has two empty lines and no icon line. Buttons
    // are "@" name and command. The default folder follows "$" as given, not made relative.
    EXPECT_EQ(dataFile, Lines({S,
                               "*Game",
                               "..\\DATA\\GAME.RAR",
                               "RAR",
                               "[Games]",
                               ">..\\ICONS\\TAB.ICO<",
                               S,
                               "*Tools",
                               "Data\\Tools.zip",
                               "ZIP",
                               ">DISK.ICO<",
                               S,
                               "*Net",
                               "\\\\Server\\Share\\Net.ace",
                               "ACE",
                               ">REL.ICO<",
                               S,
                               "*Empty",
                               "",
                               "",
                               S,
                               "@Setup",
                               "..\\SETUP.EXE /S",
                               S,
                               "@Nothing",
                               "",
                               S,
                               "$" + OnDrive("MyCD\\Games"),
                               S}));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun.inf")), AutorunInf);
    // autorun.exe must equal extract.exe with the checksum of exactly the extract.dat just read at
    // the stamp's place.
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\autorun.exe")), StampedExtractor(dataFile));
    for (const std::string& name : Companions)
        EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\" + name)), ReadBytes(InBase(name))) << name;
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\DISK.ICO")), "disk icon");
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\REL.ICO")), "relative icon");
    // MyCD\Icons\Tab.ico was never written, yet the outcome is Done and nothing is missing. Icons
    // inside the root are only referenced, never copied or checked.
    EXPECT_EQ(Entries(OnDrive("MyCD")), (std::vector<std::string>{"autorun", "autorun.inf"}));
    EXPECT_EQ(Entries(OnDrive("MyCD\\autorun")),
              (std::vector<std::string>{"DISK.ICO", "REL.ICO", "autorun.exe", "autorun.ico", "extract.dat",
                                        "pkunzip.exe", "unace.exe", "unrar32.exe"}));
    // The order of writing: copied tab icons first, then extract.dat, autorun.exe, the companions
    // in Companions order, and autorun.inf last.
    EXPECT_EQ(NamesOf(result.written),
              (std::vector<std::string>{"DISK.ICO", "REL.ICO", "extract.dat", "autorun.exe", "unace.exe", "pkunzip.exe",
                                        "unrar32.exe", "autorun.ico", "autorun.inf"}));
}

TEST_F(ExportLayout, PutsTheLayoutOfADriveRootCdAtTheDrivesRoot)
{
    // OnDrive("") is the drive root itself. The layout goes at its top level, and a path under it
    // comes out as "..\GAMES\GAME.RAR" from the autorun folder.
    const ExportResult result = Export(OneTab(OnDrive("Games\\Game.rar")), OnDrive(""));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    EXPECT_EQ(ReadOnDrive(OnDrive("autorun.inf")), AutorunInf);
    EXPECT_EQ(ReadOnDrive(OnDrive("autorun\\extract.dat")),
              Lines({S, "*Game", "..\\GAMES\\GAME.RAR", "RAR", S, "$", S}));
}

TEST_F(ExportLayout, AsksAboutEachDrivePathOutsideTheRootAndKeepsItOnYes)
{
    ProjectData project;
    // MyCD2 starts with the root's spelling but is a sibling folder. It must still count as
    // outside, so the test for "inside the root" goes by folder, not by string prefix.
    project.tabs = {Tab("Beside", OnDrive("MyCD2\\Game.rar"), "RAR"), Tab("Other", "C:\\Archives\\Game.rar", "ACE"),
                    Tab("Inside", OnDrive("MyCD\\In.zip"), "ZIP")};
    project.buttons = {{"Setup", "c:\\Tools\\Setup.exe /s"}};

    const ExportResult result = Export(project, OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    // Questions come in project order, tabs before buttons, one for each path outside the root on
    // any drive. The inside path is not asked about.
    EXPECT_EQ(asked_, (std::vector<std::string>{OnDrive("MyCD2\\Game.rar"), "C:\\Archives\\Game.rar",
                                                "c:\\Tools\\Setup.exe /s"}));
    // A kept outside path is written verbatim, letter case included. Only paths inside the root
    // are made relative and upper-cased.
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat")),
              Lines({S, "*Beside", OnDrive("MyCD2\\Game.rar"), "RAR", S, "*Other", "C:\\Archives\\Game.rar", "ACE", S,
                     "*Inside", "..\\IN.ZIP", "ZIP", S, "@Setup", "c:\\Tools\\Setup.exe /s", S, "$", S}));
}

TEST_F(ExportLayout, DecliningTheFirstWarningRemovesWhatTheExportWrote)
{
    struct DeclineCase {
        const char* name;
        std::vector<std::string> before;              // files in the CD root before the export
        std::optional<std::vector<std::string>> left; // the autorun folder's entries after it
    };
    // Each row starts the root with different content. Files of an older layout at the export's
    // names are gone afterwards, but a file the export does not own keeps the autorun folder
    // alive.
    const DeclineCase cases[] = {
        {"empty CD root", {}, std::nullopt},
        {"an older layout", {"autorun\\autorun.exe", "autorun\\unace.exe", "autorun.inf"}, std::nullopt},
        {"a file of the user's in autorun", {"autorun\\readme.txt"}, std::vector<std::string>{"readme.txt"}},
    };
    WriteOnDrive(OnDrive("Icons\\Disk.ico"), "disk icon");
    ProjectData project;
    // Two paths lie outside the root. Declining the first must stop the export before the second
    // is asked about. The outside icon would be copied, so a "no" must also take DISK.ICO away
    // again.
    project.tabs = {Tab("Inside", OnDrive("MyCD\\Game.rar"), "RAR", "", OnDrive("Icons\\Disk.ico")),
                    Tab("Other", "C:\\Archives\\Game.rar", "ACE"), Tab("Third", "D:\\Third.rar", "RAR")};
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is rebuilt for every row so the previous row's leftovers cannot affect this
        // one.
        std::filesystem::remove_all(Real(OnDrive("MyCD")));
        std::filesystem::create_directories(Real(OnDrive("MyCD")));
        for (const std::string& file : c.before)
            WriteOnDrive(OnDrive("MyCD\\" + file), "older");
        // asked_ accumulates over the fixture's life, so it is cleared before each row.
        asked_.clear();

        const ExportResult result = Export(project, OnDrive("MyCD"), false);

        EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
        // Only the first outside path is asked; D:\Third.rar never is.
        EXPECT_EQ(asked_, std::vector<std::string>{"C:\\Archives\\Game.rar"});
        EXPECT_TRUE(result.written.empty());
        // The autorun folder survives only when a file of the user's is still in it; otherwise the
        // root ends up with no entries at all.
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
    // Both icons map to TAB.ICO in the autorun folder and are copied in tab order, so the last
    // copy that succeeds decides the content. A missing icon is reported only when no later copy
    // filled its name: "only the second there" is Done, while "only the first there" reports
    // TAB.ICO missing.
    const SameNameCase cases[] = {
        {"both there", true, true, "second icon", ExportOutcome::Done},
        {"only the second there", false, true, "second icon", ExportOutcome::Done},
        {"only the first there", true, false, "first icon", ExportOutcome::FilesMissing},
    };
    ProjectData project;
    // The two icon paths differ only in folder and letter case of the name, so both become
    // TAB.ICO.
    project.tabs = {Tab("A", "a.rar", "RAR", "", OnDrive("A\\Tab.ico")),
                    Tab("B", "b.rar", "RAR", "", OnDrive("B\\tab.ICO"))};
    for (const SameNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The export is repeated on one root, so the previous row's TAB.ICO and both source icons
        // are removed first.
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
    // The first export leaves OLD.ICO and the first unace.exe in the layout; the base unace.exe is
    // then changed so the second export can be seen replacing it.
    ASSERT_EQ(Export(OneTab("first.rar", OnDrive("Icons\\Old.ico")), OnDrive("MyCD")).outcome, ExportOutcome::Done);
    WriteBytes(InBase("unace.exe"), "newer unace");

    const ExportResult result = Export(OneTab("second.rar"), OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat"));
    // extract.dat is rewritten in full for the second project, not appended to.
    EXPECT_EQ(dataFile, Lines({S, "*Game", "second.rar", "RAR", S, "$", S}));
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\autorun.exe")), StampedExtractor(dataFile));
    // Companions are copied again on every export, so the newer base file wins.
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\unace.exe")), "newer unace");
    // A tab icon the second project no longer names is left in place, not removed.
    EXPECT_EQ(ReadOnDrive(OnDrive("MyCD\\autorun\\OLD.ICO")), "old icon");
    // autorun.dat is the name the full-disk case shows the extractor being copied under; after a
    // successful export it does not remain.
    EXPECT_FALSE(IsOnDrive(OnDrive("MyCD\\autorun\\autorun.dat")));
}

TEST_F(ExportLayout, IntoTheFolderItsProgramsComeFromKeepsThemWhateverTheAnswer)
{
    // The programs kept in the CD's autorun folder: the export's base folder is that folder.
    const std::filesystem::path cd = std::filesystem::path(baseDir_).parent_path() / "cd";
    const std::filesystem::path autorun = cd / "autorun";
    std::filesystem::create_directories(autorun);
    // The CD's autorun folder is filled with the base files, so every companion copy is a copy of
    // a file onto itself.
    for (const std::string& name :
         {std::string("extract.exe"), Companions[0], Companions[1], Companions[2], Companions[3]})
        std::filesystem::copy_file(InBase(name), autorun / name);

    // The completed row runs first, so the declined row starts with a full layout already in the
    // folder.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "completed" : "declined");
        // ExportCdLayout is called directly so the base folder can be the autorun folder itself.
        // C:\Far.rar is outside the root, so the one question it raises gets the row's answer.
        const ExportResult result = ExportCdLayout(OneTab("C:\\Far.rar"), cd.string(), autorun.string(), files_,
                                                   {[keep](const std::string&) { return keep; }, ExportAnyway});

        EXPECT_EQ(result.outcome, keep ? ExportOutcome::Done : ExportOutcome::Cancelled);
        EXPECT_TRUE(result.missing.empty());
        for (const std::string& name : Companions)
            EXPECT_EQ(ReadBytes((autorun / name).string()), ReadBytes(InBase(name))) << name;
        if (!keep) {
            // On a "no", files that were there before and copied onto themselves are not reported
            // as written, so undoing the export must not delete them.
            EXPECT_TRUE(result.written.empty()) << "the programs' own files are no leftovers of the export";
        }
    }
}

TEST_F(ExportLayout, ReusesALayoutWhoseNamesDifferInLetterCase)
{
    // A layout from a CD, all upper case. The export must reuse these names rather than create a
    // second autorun folder or duplicate files beside them.
    for (const char* name : {"AUTORUN.INF", "AUTORUN\\AUTORUN.EXE", "AUTORUN\\EXTRACT.DAT", "AUTORUN\\UNACE.EXE"})
        WriteOnDrive(OnDrive("MyCD\\") + name, "from a CD");

    const ExportResult result = Export(OneTab("game.rar"), OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::Done);
    // The folder, AUTORUN.INF and EXTRACT.DAT keep the spelling found. autorun.exe and unace.exe
    // come out in the export's own spelling, each still a single entry.
    EXPECT_EQ(Entries(OnDrive("MyCD")), (std::vector<std::string>{"AUTORUN", "AUTORUN.INF"}));
    EXPECT_EQ(Entries(OnDrive("MyCD\\AUTORUN")), (std::vector<std::string>{"EXTRACT.DAT", "autorun.exe", "autorun.ico",
                                                                           "pkunzip.exe", "unace.exe", "unrar32.exe"}));
    const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\AUTORUN\\EXTRACT.DAT"));
    EXPECT_EQ(dataFile, Lines({S, "*Game", "game.rar", "RAR", S, "$", S}));
    // The stamp is checked against the data file as read under its upper-case name.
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
    // Each row removes a base file or names an icon that does not exist. The export still writes
    // everything else and reports FilesMissing with the missing names, icons before companions, as
    // they are copied.
    const MissingCase cases[] = {
        {"an unpacking program", "unrar32.exe", "", {"unrar32.exe"}},
        {"the CD icon", "autorun.ico", "", {"autorun.ico"}},
        {"a tab icon", "", OnDrive("Icons\\Gone.ico"), {"GONE.ICO"}},
        {"a companion and a tab icon", "unace.exe", OnDrive("Icons\\Gone.ico"), {"GONE.ICO", "unace.exe"}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh, empty CD root.
        std::filesystem::remove_all(Real(OnDrive("MyCD")));
        std::filesystem::create_directories(Real(OnDrive("MyCD")));
        // The removed base file's bytes are kept so it can be put back at the end of the row; the
        // base folder is shared by all rows.
        const std::string removed = c.removedFromBase.empty() ? "" : ReadBytes(InBase(c.removedFromBase));
        if (!removed.empty())
            std::filesystem::remove(InBase(c.removedFromBase));

        const ExportResult result = Export(OneTab("game.rar", c.icon), OnDrive("MyCD"));

        EXPECT_EQ(result.outcome, ExportOutcome::FilesMissing);
        EXPECT_EQ(NamesOf(result.missing), c.missing);
        // NamesOf({path})[0] is the file name. A file that could not be copied must not appear in
        // the layout, not even partly.
        for (const std::string& path : result.missing)
            EXPECT_FALSE(IsOnDrive(OnDrive("MyCD\\autorun\\" + NamesOf({path})[0]))) << path;
        const std::string dataFile = ReadOnDrive(OnDrive("MyCD\\autorun\\extract.dat"));
        // An icon that was not found is still named in its tab's record.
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
    // With no extract.exe there is nothing to stamp as autorun.exe, so the export must stop before
    // asking, copying or creating any folder.
    std::filesystem::remove(InBase("extract.exe"));
    std::filesystem::create_directories(Real(OnDrive("MyCD")));
    const std::filesystem::path currentBefore = std::filesystem::current_path();

    const ExportResult result = Export(OneTab("C:\\Archives\\Game.rar"), OnDrive("MyCD"));

    EXPECT_EQ(result.outcome, ExportOutcome::ExtractorMissing);
    EXPECT_TRUE(result.written.empty());
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(Entries(OnDrive("MyCD")).empty());
    // The export leaves the current folder as it found it even when it stops early.
    EXPECT_EQ(std::filesystem::current_path(), currentBefore);
}

// The folder for the layout cannot be made, or a folder stands where a file of the layout
// belongs: the export stops with that cause, before it has written anything.
TEST_F(ExportLayout, AStepThatCannotBeTakenStopsWithItsRealCause)
{
    struct CauseCase {
        const char* name;
        std::string inTheWay; // made as a folder, or a file when it ends in "autorun"
        std::string failing;  // the path the error names
        int code;
    };
    // In the first row the autorun name is taken by a file, so making the folder fails with
    // ErrorAlreadyExists. In the others a folder stands at a file's name, which gives
    // ErrorIsAFolder for the data file, a companion and autorun.inf alike.
    const CauseCase cases[] = {
        {"a file where the autorun folder belongs", "autorun", "autorun", ErrorAlreadyExists},
        {"a folder where extract.dat belongs", "autorun\\extract.dat", "extract.dat", ErrorIsAFolder},
        {"a folder where unace.exe belongs", "autorun\\unace.exe", "unace.exe", ErrorIsAFolder},
        {"a folder where autorun.inf belongs", "autorun.inf", "autorun.inf", ErrorIsAFolder},
    };
    WriteOnDrive(OnDrive("Icons\\Disk.ico"), "disk icon");
    for (const CauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Native drive paths resolve against the current folder, so each row starts from the base
        // folder again.
        std::filesystem::current_path(baseDir_);
        std::filesystem::remove_all(Real(OnDrive("MyCD")));
        const std::string inTheWay = OnDrive("MyCD\\" + c.inTheWay);
        if (c.inTheWay == "autorun")
            WriteOnDrive(inTheWay, "a file of the user's");
        else
            std::filesystem::create_directories(Real(inTheWay));
        // The root's entries are taken after the obstacle is made, so "nothing written" means the
        // root looks exactly as it did.
        const std::vector<std::string> before = Entries(OnDrive("MyCD"));

        try {
            Export(OneTab("game.rar", OnDrive("Icons\\Disk.ico")), OnDrive("MyCD"));
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            // The error names the file whose step failed, not just the folder or the export.
            EXPECT_EQ(NamesOf({e.path()}), std::vector<std::string>{c.failing});
            EXPECT_EQ(e.code(), c.code) << e.what();
        }
        EXPECT_EQ(Entries(OnDrive("MyCD")), before);
        if (c.inTheWay == "autorun")
            EXPECT_EQ(ReadOnDrive(inTheWay), "a file of the user's");
        else
            EXPECT_TRUE(std::filesystem::is_directory(Real(inTheWay)));
        EXPECT_FALSE(IsOnDrive(OnDrive("MyCD\\autorun\\DISK.ICO")));
    }
}

// Where the file calls take paths of at most MAX_PATH - 1 characters, the longest path of
// a layout (R0\autorun\ and an 11-character name) may be that long; a longer CD root is
// refused before anything is written. Natively the paths are far longer.
TEST_F(ExportLayout, TakesCdRootsUpToTheLongestPathTheFileCallsTakeAndRefusesLongerOnes)
{
    struct LengthCase {
        std::size_t length;
        bool refused;
    };
#ifdef _WIN32
    // With MAX_PATH 260 the file calls take 259 characters. The longest layout path is the root
    // plus "\autorun\" (9) plus an 11-character name, that is root + 20: a 239-character root
    // gives 259 and is taken, while 240 gives 260 and is refused.
    const LengthCase cases[] = {{238, false}, {239, false}, {240, true}};
#else
    const LengthCase cases[] = {{238, false}, {1000, false}, {PATH_MAX, true}};
#endif
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::string root = OnDrive("MyCD");
        // The root is padded with "\" and up to 50 'x' characters until it has the row's length.
        // For example, for 238 from "Q:\MyCD" (7 characters): 7, 58, 109, 160, 211, then a last
        // segment of 26 x's gives 238.
        while (root.size() + 1 < c.length)
            root += "\\" + std::string(std::min<std::size_t>(50, c.length - root.size() - 1), 'x');
        ASSERT_EQ(root.size(), c.length);
        if (!c.refused)
            std::filesystem::create_directories(Real(root));

        if (c.refused) {
            try {
                Export(OneTab(root + "\\Game.rar"), root);
                ADD_FAILURE() << "not refused";
            } catch (const Error& e) {
                // The refusal message quotes the limit that files_ reports, so the same text holds
                // on each platform.
                const std::string limit = std::to_string(files_.LongestPath());
                EXPECT_NE(std::string(e.what()).find("more than the " + limit + " that a path"), std::string::npos)
                    << e.what();
            }
            // Refused before anything is written: not even the root's first folder exists.
            EXPECT_TRUE(Entries(OnDrive("MyCD")).empty());
            continue;
        }
        const ExportResult result = Export(OneTab(root + "\\Game.rar"), root);

        EXPECT_EQ(result.outcome, ExportOutcome::Done);
        EXPECT_TRUE(result.missing.empty());
        const std::string dataFile = ReadOnDrive(root + "\\autorun\\extract.dat");
        // Game.rar lies directly in the root, hence the single "..\" step.
        EXPECT_EQ(dataFile, Lines({S, "*Game", "..\\GAME.RAR", "RAR", S, "$", S}));
        EXPECT_EQ(ReadOnDrive(root + "\\autorun\\autorun.exe"), StampedExtractor(dataFile));
        EXPECT_EQ(ReadOnDrive(root + "\\autorun.inf"), AutorunInf);
        // The long tree is removed with the base folder current again, so the next row starts from
        // an empty drive.
        std::filesystem::current_path(baseDir_);
        std::filesystem::remove_all(Real(OnDrive("MyCD")));
    }
}

// The programs kept in the CD's own autorun folder, which DIR names in another way than
// the export spells CDROOT\autorun: it is the same folder, by the files' identity, so every
// file of the user's stays byte for byte, a tab icon from there included.
TEST_F(ExportLayout, IntoItsOwnFolderSpeltAnyWayKeepsEveryFileOfTheUsers)
{
    struct SpellingCase {
        std::string name;
        std::string cdRoot;
        std::string dir;
    };
    const std::string cd = OnDrive("MyCD");
#ifdef _WIN32
    const std::string root = cd;
#else
    // Natively the root is given as a real full path so every spelling of the autorun folder below
    // is comparable whatever folder is current.
    const std::string root = Real(cd).string(); // a full path, whatever folder is current
#endif
    // Each row names the same autorun folder in another way as the base folder. The export must
    // recognise it as the folder it writes into and copy nothing over the user's files.
    std::vector<SpellingCase> cases = {
        {"as the export spells it", root, root + "\\autorun"},
        {"with a trailing separator", root, root + "\\autorun\\"},
        {"through the current folder", root, root + "\\.\\autorun"},
        {"in other letter case", root, root + "\\AUTORUN"},
    };
#ifdef _WIN32
    // Only the drive letter's case differs from the root as given.
    cases.push_back({"lower-case drive letter", cd, "q" + cd.substr(1) + "\\autorun"});
    // Under Wine, drive Z: reaches the host's file system, so the host path of the test drive's
    // folder names the same folder through another letter.
    if (const char* host = std::getenv("ORBELIN_TEST_DRIVE_HOST")) {
        std::string onZ = std::string("Z:") + host + "\\MyCD\\autorun";
        std::replace(onZ.begin(), onZ.end(), '/', '\\');
        cases.push_back({"drive Z: against a Unix path", std::string(host) + "/MyCD", onZ});
        cases.push_back({"drive Z: against the drive letter", cd, onZ});
    }
#else
    cases.push_back({"relative, made full as the tool does", root, root + "/./autorun"});
    cases.push_back({"with a trailing slash", root, root + "/autorun/"});
    const std::filesystem::path link = std::filesystem::path(baseDir_) / "cd-link";
    // Through the link the folder has another path altogether; only the files' identity shows it
    // is the same.
    std::filesystem::create_directory_symlink(root, link);
    cases.push_back({"through a link", root, link.string() + "/autorun"});
#endif
    const std::vector<std::string> userFiles = {"extract.exe", "unace.exe", "pkunzip.exe", "unrar32.exe",
                                                "autorun.ico"};
    for (const SpellingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(baseDir_);
        std::filesystem::remove_all(Real(cd));
        // The user's files carry exactly the base bytes, so any copy that wrongly went through
        // would still have to leave them byte for byte, and the entry list shows no extra copy.
        for (const std::string& name : userFiles)
            WriteOnDrive(cd + "\\autorun\\" + name, ReadBytes(InBase(name)));

        // The tab icon is the relative "autorun.ico", which ends up as the same file as the
        // companion autorun.ico.
        const ExportResult result = ExportCdLayout(OneTab("game.rar", "autorun.ico"), c.cdRoot, c.dir, files_,
                                                   {[](const std::string&) { return true; }, ExportAnyway});

        EXPECT_EQ(result.outcome, ExportOutcome::Done);
        EXPECT_EQ(result.missing, std::vector<std::string>{});
        for (const std::string& name : userFiles)
            EXPECT_EQ(ReadOnDrive(cd + "\\autorun\\" + name), ReadBytes(InBase(name))) << name;
        const std::string dataFile = ReadOnDrive(cd + "\\autorun\\extract.dat");
        EXPECT_EQ(dataFile, Lines({S, "*Game", "game.rar", "RAR", ">AUTORUN.ICO<", S, "$", S}));
        EXPECT_EQ(ReadOnDrive(cd + "\\autorun\\autorun.exe"), StampedExtractor(dataFile));
        EXPECT_EQ(ReadOnDrive(cd + "\\autorun.inf"), AutorunInf);
        // Exactly one autorun.ico: the tab icon and the companion are one file, and nothing is
        // written beside the user's files.
        EXPECT_EQ(Entries(cd + "\\autorun"),
                  (std::vector<std::string>{"autorun.exe", "autorun.ico", "extract.dat", "extract.exe", "pkunzip.exe",
                                            "unace.exe", "unrar32.exe"}));
    }
}

// The disk fills up while the extractor is copied: the export stops with that cause and
// leaves no cut-off program in the layout. ctest mounts a small tmpfs (ORBELIN_SMALL_DISK).
TEST_F(ExportLayout, AFullDiskDuringTheCopiesLeavesNoCutOffProgram)
{
    const char* disk = std::getenv("ORBELIN_SMALL_DISK");
    if (!disk || !*disk)
        GTEST_SKIP() << "ORBELIN_SMALL_DISK names no small disk";
    const std::string root = files_.Join(disk, "layout");
    std::filesystem::remove_all(root);
    ASSERT_NO_THROW(files_.CreateFolder(root)) << "no small disk at " << disk;
    // 64 KiB of extractor cannot fit in what will be left of the disk.
    WriteBytes(InBase("extract.exe"), std::string(64 * 1024, 'e'));
    // Room for extract.dat and no more: what the disk holds but for a small reserve.
    const std::string reserve = files_.Join(root, "reserve");
    // The reserve of 8 KiB is written before the filler and removed after it, so about 8 KiB stay
    // free: enough for extract.dat, not for the extractor.
    WriteBytes(reserve, std::string(8 * 1024, 'r'));
    {
        std::ofstream filler(files_.Join(root, "filler"), std::ios::binary);
        const std::string chunk(512, 'x');
        // Writing in 512-byte chunks with a flush after each stops at the first chunk the disk
        // refuses.
        while (filler.write(chunk.data(), chunk.size()) && filler.flush()) {
        }
    }
    std::filesystem::remove(reserve);

    try {
        Export(OneTab("game.rar"), root);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        // The failure is reported on autorun.dat, the name the extractor is copied under before it
        // becomes autorun.exe.
        EXPECT_EQ(NamesOf({e.path()}), std::vector<std::string>{"autorun.dat"});
        EXPECT_EQ(KnownErrorText(e.code()), "Disk full") << e.what();
    }
    // Only extract.dat, written before the copy, remains: no autorun.exe and no partial
    // autorun.dat.
    EXPECT_EQ(Entries(files_.Join(root, "autorun")), std::vector<std::string>{"extract.dat"});
    std::filesystem::current_path(baseDir_);
    std::filesystem::remove_all(root);
}
