/*
 * Checks that the data file writer turns a ProjectData into exactly the expected bytes: the worked
 * example, the rules for optional and empty lines, and a round trip through both reader variants.
 * The export form of the writer is driven through a ValueRewriter. Its calls are logged to show
 * which values it is handed and in what order, and its stop flag must cut the output just before
 * the value being rewritten. Expected texts are built with Lines from the Separator and the line
 * markers the writer uses.
 */
#include <gtest/gtest.h>

#include "MemoryFileSystem.h"
#include "ReadBack.h"
#include "Reading.h"
#include "WorkedExample.h"

using namespace orbelin;

namespace {

const std::string S = Separator;

// Takes the archive before the type, the order in which they appear in the file, and stores them
// in ListType's field order of name, type, file.
ListType Tab(const std::string& name, const std::string& compFile, const std::string& compType,
             const std::string& newDir = "", const std::string& iconFile = "")
{
    return ListType{name, compType, compFile, newDir, iconFile};
}

// Flattens a project into the item strings of its tabs, then its buttons, then the default folder,
// so two projects compare equal exactly when these items match in this order.
std::vector<std::string> ItemsOf(const ProjectData& project)
{
    std::vector<std::string> items;
    for (const ListType& tab : project.tabs)
        items.push_back(TabItem(tab.TabName, tab.CompFile, tab.CompType, tab.NewDir, tab.IconFile));
    for (const ExtraButton& button : project.buttons)
        items.push_back(ButtonItem(button.ButtonName, button.ButtonRun));
    items.push_back(DirItem(project.DefaultDir));
    return items;
}

} // namespace

TEST(WriteDataFile, WritesTheWorkedExampleByteForByte)
{
    ProjectData project = WorkedExampleProject();
    EXPECT_EQ(DataFileText(project), WorkedExampleFile);

    MemoryFileSystem files;
    // A longer file already at the path shows that writing replaces the whole content rather than
    // overwriting its start. Afterwards the map must hold only that one file, with the example's
    // bytes.
    files.files["C:\\example.obq"] = "an older and longer file that must be replaced completely";
    WriteDataFile(files, "C:\\example.obq", project);
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"C:\\example.obq", WorkedExampleFile}}));

    // A NewDir equal to the tab name is not written.
    project.tabs[0].NewDir = "Game1";
    EXPECT_EQ(DataFileText(project), WorkedExampleFile);
}

TEST(WriteDataFile, WritesOptionalAndEmptyLinesByTheRules)
{
    struct WriterCase {
        const char* name;
        ProjectData project;
        std::string bytes;
    };
    // Each case traces one rule. An empty project still gets its separators and a bare "$" default
    // folder line. A NewDir is left out only when it equals the tab name in the same letter case.
    // An empty archive and an empty type still take their own empty lines, while a present icon
    // goes between > and <. A button with no command keeps an empty command line.
    const WriterCase cases[] = {
        {"empty project", {}, Lines({S, "$", S})},
        {"NewDir equal to the tab name",
         {{Tab("Game1", "g.rar", "RAR", "Game1")}, {}, ""},
         Lines({S, "*Game1", "g.rar", "RAR", S, "$", S})},
        {"NewDir differing only in letter case",
         {{Tab("Game1", "g.rar", "RAR", "game1")}, {}, ""},
         Lines({S, "*Game1", "g.rar", "RAR", "[game1]", S, "$", S})},
        {"empty archive and type",
         {{Tab("A", "", "", "", "a.ico")}, {}, ""},
         Lines({S, "*A", "", "", ">a.ico<", S, "$", S})},
        {"button without command", {{}, {{"Setup", ""}}, "D:\\x"}, Lines({S, "@Setup", "", S, "$D:\\x", S})},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFileText(c.project), c.bytes);
    }
}

TEST(WriteDataFile, BothReadersGiveTheProjectBack)
{
    ProjectData tricky;
    // Values begin with the line markers *, $, @, [ and >, or carry brackets inside. One NewDir
    // equals its tab name. One name is built with an explicit length of 13 bytes, so its line
    // feed, high bytes and trailing NUL all stay in the string.
    tricky.tabs = {Tab("*starts with a star", "$archive", "@type"), Tab("[looks optional]", ">x<", "RARX", "a]b<c"),
                   Tab("", "", "", "", "icon<with>brackets"), Tab("Same", "s.zip", "ZIP", "Same"),
                   Tab(std::string("line\nfeed \x99\xff\0", 13), "  spaced  ", "ace")};
    tricky.buttons = {{"@at", "*star"}, {"$dollar", "$"}, {"", ""}};
    tricky.DefaultDir = "*not a tab";

    ProjectData full;
    // Fills the tab limit with a NewDir on odd n and an icon on every n not divisible by 3, so all
    // four combinations of the two optional lines occur.
    for (int n = 0; n < MaxTabs; ++n)
        full.tabs.push_back(Tab("T" + std::to_string(n), "f.rar", "RAR", n % 2 ? "dir" : "", n % 3 ? "i.ico" : ""));
    full.buttons = {{"1", "a"}, {"2", "b"}, {"3", "c"}};

    const ProjectData projects[] = {WorkedExampleProject(), ProjectData(), tricky, full};
    for (const ProjectData& project : projects) {
        const std::string text = DataFileText(project);
        for (const ReaderVariant variant : {ReaderVariant::Extractor, ReaderVariant::Editor}) {
            SCOPED_TRACE(text.substr(0, 80) + (variant == ReaderVariant::Editor ? " as editor" : " as extractor"));
            // The read-back is compared with what AsReadBack says that reader variant should
            // yield, not with the project itself, so each reader's own handling of such values is
            // part of the expectation.
            EXPECT_EQ(ItemsOf(ReadBytesAs(text, variant).project), ItemsOf(AsReadBack(project, variant)));
        }
    }
}

TEST(WriteDataFile, ExportVariantRewritesPathValuesInWritingOrder)
{
    ProjectData project;
    project.tabs = {Tab("C:\\tab", "C:\\a1.rar", "RAR", "C:\\new", "C:\\i1.ico"), Tab("B", "C:\\a2.zip", "ZIP")};
    project.buttons = {{"C:\\name", "C:\\r1.exe"}, {"Two", ""}};
    project.DefaultDir = "C:\\dir";

    std::vector<std::string> handed;
    // Logs each value with its kind. It maps a value such as C:\a1.rar to ..\a1.rar by dropping
    // its first three characters, and an empty value stays empty. The kinds table is indexed by
    // the RewriteKind's numeric value, so it must follow that order.
    const ValueRewriter rewriter = [&handed](RewriteKind kind, const std::string& value) {
        static const char* const kinds[] = {"archive ", "icon ", "command "};
        handed.push_back(kinds[static_cast<int>(kind)] + value);
        return Rewrite{false, value.empty() ? "" : "..\\" + value.substr(3)};
    };
    const std::string text = DataFileText(project, rewriter);

    // Only archives, icons and commands are handed over, in the order their lines are written. Tab
    // B has no icon and hands none, while the empty command is still handed. Tab and button names,
    // types, NewDir and the default folder come out unchanged even though they look like paths.
    EXPECT_EQ(handed, (std::vector<std::string>{"archive C:\\a1.rar", "icon C:\\i1.ico", "archive C:\\a2.zip",
                                                "command C:\\r1.exe", "command "}));
    EXPECT_EQ(text, Lines({S, "*C:\\tab", "..\\a1.rar", "RAR", "[C:\\new]", ">..\\i1.ico<", S, "*B", "..\\a2.zip",
                           "ZIP", S, "@C:\\name", "..\\r1.exe", S, "@Two", "", S, "$C:\\dir", S}));
}

TEST(WriteDataFile, ExportStopKeepsTheLinesWrittenBeforeTheValue)
{
    const ProjectData project = WorkedExampleProject();
    struct StopCase {
        int stopAt; // number of the value handed over (from 1) at which the rewriter stops
        std::string bytes;
    };
    // The worked example hands four values: the first tab's archive, the second tab's archive, its
    // icon, and the button's command. Stopping at value n keeps every line before that value's
    // line and drops that line and everything after it. At 5 the rewriter never stops, so the
    // whole file comes out.
    const StopCase cases[] = {
        {1, Lines({S, "*Game1"})},
        {2, Lines({S, "*Game1", "GAME1.RAR", "RAR", S, "*Tools"})},
        {3, Lines({S, "*Game1", "GAME1.RAR", "RAR", S, "*Tools", "\\tools.zip", "ZIP", "[Utilities]"})},
        {4, Lines({S, "*Game1", "GAME1.RAR", "RAR", S, "*Tools", "\\tools.zip", "ZIP", "[Utilities]", ">tools.ico<", S,
                   "@Press Here"})},
        {5, WorkedExampleFile},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.stopAt);
        int handed = 0;
        const ValueRewriter rewriter = [&](RewriteKind, const std::string& value) {
            // The counter is compared after incrementing, so stopAt counts from 1. Values pass
            // through unchanged, so only the cut alters the text.
            return Rewrite{++handed == c.stopAt, value};
        };
        EXPECT_EQ(DataFileText(project, rewriter), c.bytes);
    }
}
