/*
 * Checks the data file readers on byte strings, with the extractor and editor variants side by
 * side. The tests cover which items each variant passes on, which lines each skips and why, and
 * that reading starts at a stream's current position. Each case lists the expected result for each
 * variant, so a row whose two lists differ records where the readers part ways.
 */
#include <gtest/gtest.h>

#include "Reading.h"
#include "TempFolder.h"
#include "WorkedExample.h"

using namespace orbelin;

namespace {

using Items = std::vector<std::string>;

// One file's bytes and the items the extractor and editor readers must each report, in order.
struct ReaderCase {
    const char* name;
    std::string bytes;
    Items extractor;
    Items editor;
};

// The separator as a std::string, so that it can be placed in Lines and joined with +.
const std::string S = Separator;

} // namespace

TEST(ReadDataFile, BothVariantsFollowTheFormat)
{
    // A 70000-byte name checks that lines have no length limit. oddName holds a byte above 127, an
    // embedded NUL and a trailing space, and is built with an explicit length so the NUL is kept.
    const std::string longName(70000, 'n');
    const std::string oddName("\x99 N\0me ", 7);
    // Where the lists differ, the extractor keeps only the first three characters of a type line
    // ("RARX" becomes "RAR") and passes on nothing read as a top-level last line. The editor
    // instead drops a button or default folder met as the look-ahead line after a tab at the end
    // of the file. LF is an ordinary byte, so the LF-only file is one tab line.
    const ReaderCase cases[] = {
        {"worked example",
         WorkedExampleFile,
         {TabItem("Game1", "GAME1.RAR", "RAR"), TabItem("Tools", "\\tools.zip", "ZIP", "Utilities", "tools.ico"),
          ButtonItem("Press Here", "INSTALL.EXE"), DirItem("c:\\games")},
         {TabItem("Game1", "GAME1.RAR", "RAR"), TabItem("Tools", "\\tools.zip", "ZIP", "Utilities", "tools.ico"),
          ButtonItem("Press Here", "INSTALL.EXE"), DirItem("c:\\games")}},
        {"empty file", "", {}, {}},
        {"lines ending in LF alone are one line",
         "*Game\nGAME.RAR\nRAR\n$c:\\g\n",
         {},
         {TabItem("Game\nGAME.RAR\nRAR\n$c:\\g\n", "", "")}},
        {"byte 26 cuts the file",
         Lines({S, "*A", "a.rar", "RAR", S}) + "\x1a" + Lines({"*B", "b.rar", "RAR", S}),
         {TabItem("A", "a.rar", "RAR")},
         {TabItem("A", "a.rar", "RAR")}},
        {"byte 26 makes a default folder the last line",
         Lines({S}) + "$c:\\x\x1a" + Lines({"", S, "$y", S}),
         {},
         {DirItem("c:\\x")}},
        {"last line without line end", Lines({S}) + "$c:\\x", {}, {DirItem("c:\\x")}},
        {"last line after a separator", Lines({S, "$c:\\x"}), {}, {DirItem("c:\\x")}},
        {"default folder right after a type line at the end",
         Lines({S, "*A", "a", "RAR", "$d"}),
         {TabItem("A", "a", "RAR"), DirItem("d")},
         {TabItem("A", "a", "RAR")}},
        {"button right after a type line at the end",
         Lines({S, "*A", "a", "RAR", "@B"}),
         {TabItem("A", "a", "RAR"), ButtonItem("B", "")},
         {TabItem("A", "a", "RAR")}},
        {"button line as the last line", Lines({S, "@B"}), {}, {ButtonItem("B", "")}},
        {"tab line as the last line", Lines({S, "*A"}), {}, {TabItem("A", "", "")}},
        {"file ends inside a tab entry", Lines({S, "*A", "a"}), {TabItem("A", "a", "")}, {TabItem("A", "a", "")}},
        {"tab line as a look-ahead line",
         Lines({S, "*A", "a", "RAR", "*B", "b", "ZIP", S}),
         {TabItem("A", "a", "RAR"), TabItem("B", "b", "ZIP")},
         {TabItem("A", "a", "RAR"), TabItem("B", "b", "ZIP")}},
        {"tab line as the look-ahead line at the end",
         Lines({S, "*A", "a", "RAR", "*B"}),
         {TabItem("A", "a", "RAR")},
         {TabItem("A", "a", "RAR")}},
        {"default folder as a look-ahead line in the middle",
         Lines({S, "*A", "a", "RAR", "$d", "*B", "b", "ZIP", S}),
         {TabItem("A", "a", "RAR"), DirItem("d"), TabItem("B", "b", "ZIP")},
         {TabItem("A", "a", "RAR"), DirItem("d"), TabItem("B", "b", "ZIP")}},
        {"an empty line ends the optional lines",
         Lines({S, "*A", "a", "RAR", "", ">i.ico<", S}),
         {TabItem("A", "a", "RAR")},
         {TabItem("A", "a", "RAR")}},
        {"optional lines lose their first and last character",
         Lines({S, "*A", "a", "RAR", "[Games", ">i.ico<", ">j.ico]", S, "*B", "b", "ZIP", "[x]", ">", "[]", S}),
         {TabItem("A", "a", "RAR", "Game", "j.ico"), TabItem("B", "b", "ZIP")},
         {TabItem("A", "a", "RAR", "Game", "j.ico"), TabItem("B", "b", "ZIP")}},
        {"type lines",
         Lines({S, "*A", "a", "RARX", S, "*B", "b", "RA", S, "*C", "c", "rar", S}),
         {TabItem("A", "a", "RAR"), TabItem("B", "b", "RA"), TabItem("C", "c", "rar")},
         {TabItem("A", "a", "RARX"), TabItem("B", "b", "RA"), TabItem("C", "c", "rar")}},
        {"lines taken by position hold anything",
         Lines({S, "*A", "$notadir", "@notabutton", S, "@B", "*notatab", S}),
         {TabItem("A", "$notadir", "@no"), ButtonItem("B", "*notatab")},
         {TabItem("A", "$notadir", "@notabutton"), ButtonItem("B", "*notatab")}},
        {"five buttons",
         Lines({S, "@1", "r1", S, "@2", "r2", S, "@3", "r3", S, "@4", "r4", S, "@5", "r5", S, "$d", S}),
         {ButtonItem("1", "r1"), ButtonItem("2", "r2"), ButtonItem("3", "r3"), DirItem("d")},
         {ButtonItem("1", "r1"), ButtonItem("2", "r2"), ButtonItem("3", "r3"), DirItem("d")}},
        {"the command of a fourth button is a top-level line",
         Lines({S, "@1", "r1", "@2", "r2", "@3", "r3", "@4", "$fromcommand", S}),
         {ButtonItem("1", "r1"), ButtonItem("2", "r2"), ButtonItem("3", "r3"), DirItem("fromcommand")},
         {ButtonItem("1", "r1"), ButtonItem("2", "r2"), ButtonItem("3", "r3"), DirItem("fromcommand")}},
        {"a fourth button line as a look-ahead line",
         Lines({S, "@1", "r1", "@2", "r2", "@3", "r3", "*A", "a", "RAR", "@4", "$c", S}),
         {ButtonItem("1", "r1"), ButtonItem("2", "r2"), ButtonItem("3", "r3"), TabItem("A", "a", "RAR"), DirItem("c")},
         {ButtonItem("1", "r1"), ButtonItem("2", "r2"), ButtonItem("3", "r3"), TabItem("A", "a", "RAR"), DirItem("c")}},
        {"two default folders",
         Lines({S, "$a", S, "$b", S}),
         {DirItem("a"), DirItem("b")},
         {DirItem("a"), DirItem("b")}},
        {"a star alone starts a tab without name",
         Lines({S, "*", "a", "RAR", S}),
         {TabItem("", "a", "RAR")},
         {TabItem("", "a", "RAR")}},
        {"empty archive and type lines", Lines({S, "*A", "", "", S}), {TabItem("A", "", "")}, {TabItem("A", "", "")}},
        {"a line beginning with LF has no kind", Lines({S}) + "\n$x\r\n" + Lines({S}), {}, {}},
        {"CR alone ends lines", "----\r*A\ra\rRAR\r----\r", {TabItem("A", "a", "RAR")}, {TabItem("A", "a", "RAR")}},
        {"a one-line file", Lines({"$d"}), {}, {DirItem("d")}},
        {"values of any length and any byte",
         Lines({S, "*" + longName, oddName, "ZIP", S}),
         {TabItem(longName, oddName, "ZIP")},
         {TabItem(longName, oddName, "ZIP")}},
    };
    // All cases share one test, so SCOPED_TRACE labels each failure with its case name.
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only items are compared here; the skipped lines of such files are checked in
        // ReportsSkippedLinesWithTheirNumbers.
        EXPECT_EQ(ReadBytesAs(c.bytes, ReaderVariant::Extractor).items, c.extractor);
        EXPECT_EQ(ReadBytesAs(c.bytes, ReaderVariant::Editor).items, c.editor);
    }
}

TEST(ReadDataFile, TabEntriesAfterTheLimitAreReadButNotPassedOn)
{
    std::string bytes = Lines({S});
    Items expected;
    for (int n = 1; n <= MaxTabs + 2; ++n) {
        const std::string name = "T" + std::to_string(n);
        // The entries after the limit still own their optional lines and their look-ahead.
        bytes += Lines({"*" + name, name + ".rar", "RAR", "[" + name + "]", ">i.ico<"});
        if (n <= MaxTabs)
            expected.push_back(TabItem(name, name + ".rar", "RAR", name, "i.ico"));
    }
    bytes += Lines({"@B", "run", "$d", S});
    expected.push_back(ButtonItem("B", "run"));
    expected.push_back(DirItem("d"));

    // Both variants pass on the same items, so the tab limit holds in each.
    const Reading extractor = ReadBytesAs(bytes, ReaderVariant::Extractor);
    EXPECT_EQ(extractor.items, expected);
    EXPECT_EQ(ReadBytesAs(bytes, ReaderVariant::Editor).items, expected);
    // The first dropped tab, number MaxTabs + 1, starts after the separator and MaxTabs five-line
    // entries: 2 + 200 * 5 = 1002.
    const long firstDropped = 2 + MaxTabs * 5;
    EXPECT_EQ(extractor.skips.at(1), SkipItem(firstDropped, SkipReason::TabLimit));
    EXPECT_EQ(extractor.skips.at(2), SkipItem(firstDropped + 5, SkipReason::TabLimit));
}

TEST(ReadDataFile, ReportsSkippedLinesWithTheirNumbers)
{
    struct SkipCase {
        const char* name;
        std::string bytes;
        Items extractor;
        Items editor;
    };
    const SkipCase cases[] = {
        {"worked example",
         WorkedExampleFile,
         {SkipItem(1, SkipReason::NoKind), SkipItem(5, SkipReason::NoKind), SkipItem(11, SkipReason::NoKind),
          SkipItem(14, SkipReason::NoKind), SkipItem(16, SkipReason::NotExamined)},
         {SkipItem(1, SkipReason::NoKind), SkipItem(5, SkipReason::NoKind), SkipItem(11, SkipReason::NoKind),
          SkipItem(14, SkipReason::NoKind), SkipItem(16, SkipReason::NoKind)}},
        {"look-ahead line at the end",
         Lines({S, "*A", "a", "RAR", S}),
         {SkipItem(1, SkipReason::NoKind), SkipItem(5, SkipReason::NoKind)},
         {SkipItem(1, SkipReason::NoKind), SkipItem(5, SkipReason::NotExamined)}},
        {"tab line at the end",
         Lines({S, "*A"}),
         {SkipItem(1, SkipReason::NoKind), SkipItem(2, SkipReason::NotExamined)},
         {SkipItem(1, SkipReason::NoKind)}},
        {"button lines after the third",
         Lines({"@1", "", "@2", "", "@3", "", "@4", "r4", S}),
         {SkipItem(7, SkipReason::ButtonLimit), SkipItem(8, SkipReason::NoKind), SkipItem(9, SkipReason::NotExamined)},
         {SkipItem(7, SkipReason::ButtonLimit), SkipItem(8, SkipReason::NoKind), SkipItem(9, SkipReason::NoKind)}},
        {"empty file", "", {}, {}},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBytesAs(c.bytes, ReaderVariant::Extractor).skips, c.extractor);
        EXPECT_EQ(ReadBytesAs(c.bytes, ReaderVariant::Editor).skips, c.editor);
    }
}

TEST(ReadDataFile, StartsAtTheCurrentPositionOfTheFile)
{
    TempFolder folder;
    const std::string path = folder.Path("data.dat");
    WriteBytes(path, WorkedExampleFile);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The reader starts at the second tab's line, so a reader that went back to the start would
    // also report Game1.
    ASSERT_EQ(std::fseek(file, static_cast<long>(WorkedExampleFile.find("*Tools")), SEEK_SET), 0);
    // A receiver that collects tab names only; buttons and the default folder are ignored.
    struct TabNames : DataFileReceiver {
        std::vector<std::string> tabNames;
        void TakeTab(const ListType& tab) override { tabNames.push_back(tab.TabName); }
        void TakeButton(const ExtraButton&) override {}
        void TakeDefaultDir(const std::string&) override {}
    } receiver;
    ReadDataFile(file, ReaderVariant::Editor, receiver);
    // Only Tools is expected: reading began at the seek position, and the worked example holds no
    // other tab after it.
    EXPECT_EQ(receiver.tabNames, std::vector<std::string>{"Tools"});
    std::fclose(file);
}
