/*
 * Table-driven tests of the unpacking rules: which command lines name an archive and a target,
 * which entry names become a relative path inside the target and which get a Refusal, how an
 * entry's kind and protection add to that, the conversion of Unix times to Windows file times, and
 * the texts shown for names and outcomes. Each row runs under SCOPED_TRACE, so a failure names its
 * input.
 */
#include <gtest/gtest.h>

#include "UnpackRules.h"

using namespace orbelin;

// ParseUnpackCommand takes exactly three shapes, with letters in either case: "-y x archive
// target", "x archive target -y" and "/o archive target". A missing or extra parameter, another
// switch or command ("-n", "e"), "-o" with a dash, or a help request gives no command. A target
// with spaces arrives as one parameter and stays whole.
TEST(ParseUnpackCommand, TheThreeFormsAndNothingElse)
{
    struct CommandCase {
        std::vector<std::string> params;
        bool parsed;
        std::string archive;
        std::string target;
    };
    const CommandCase cases[] = {
        {{"-y", "x", "..\\DATA\\GAME.RAR", "C:\\Games\\Game 1"}, true, "..\\DATA\\GAME.RAR", "C:\\Games\\Game 1"},
        {{"x", "GAME.ACE", "C:\\Games\\Game1", "-y"}, true, "GAME.ACE", "C:\\Games\\Game1"},
        {{"/o", "TOOLS.ZIP", "C:\\Tools"}, true, "TOOLS.ZIP", "C:\\Tools"},
        {{"-Y", "X", "a.rar", "t"}, true, "a.rar", "t"},
        {{"/O", "a.zip", "t"}, true, "a.zip", "t"},
        {{}, false, "", ""},
        {{"/?"}, false, "", ""},
        {{"--help"}, false, "", ""},
        {{"-y", "x", "a.rar"}, false, "", ""},
        {{"-y", "x", "a.rar", "t", "more"}, false, "", ""},
        {{"x", "a.rar", "t"}, false, "", ""},
        {{"x", "a.rar", "t", "-n"}, false, "", ""},
        {{"e", "a.rar", "t", "-y"}, false, "", ""},
        {{"-y", "e", "a.rar", "t"}, false, "", ""},
        {{"/o", "a.zip"}, false, "", ""},
        {{"-o", "a.zip", "t"}, false, "", ""},
        {{"/o", "a.zip", "t", "u"}, false, "", ""},
    };
    for (const CommandCase& c : cases) {
        // Brackets each parameter, e.g. [-y][x][a.rar], so the trace shows where one ends and the
        // next begins, spaces included.
        std::string line;
        for (const std::string& param : c.params)
            line += "[" + param + "]";
        SCOPED_TRACE(line);
        const auto command = ParseUnpackCommand(c.params);
        // An ASSERT failure returns from the test, so the rows after the first mismatch are not
        // run.
        ASSERT_EQ(command.has_value(), c.parsed);
        if (command) {
            EXPECT_EQ(command->archive, c.archive);
            EXPECT_EQ(command->target, c.target);
        }
    }
}

// Accepted names come back relative with backslashes, with "." segments, empty segments and a
// trailing slash dropped; a lone "." or "./" is the target itself, with an empty relative path.
// Any ".." segment is refused even where it would stay inside ("a\.."), while dots within a
// segment ("a..b", ".hidden") are fine. Rooted, UNC and drive names, "c:x" included, are
// OutsideTarget, as is the empty name; a colon anywhere else is a DataStream.
TEST(CheckEntryPath, WritesInsideTheTargetOnly)
{
    struct PathCase {
        std::wstring name;
        Refusal refusal;
        std::wstring relative;
    };
    // Device names are refused in any segment, in any case, with any extension and even with a
    // space before the dot. COM and LPT count with 1 to 9 and with superscript one to three, while
    // COM10, CONSOLE, COM with superscript four and CON with a superscript stay plain names. A
    // segment ending in a dot or a space, any of ?*<>|" and control characters such as tab give
    // InvalidName.
    const PathCase cases[] = {
        {L"readme.txt", Refusal::None, L"readme.txt"},
        {L"docs/manual.txt", Refusal::None, L"docs\\manual.txt"},
        {L"docs\\sub\\a.txt", Refusal::None, L"docs\\sub\\a.txt"},
        {L"docs/", Refusal::None, L"docs"},
        {L"./a//b/./c", Refusal::None, L"a\\b\\c"},
        {L"a..b/..c/d..e", Refusal::None, L"a..b\\..c\\d..e"},
        {L".hidden", Refusal::None, L".hidden"},
        {L"CONSOLE.txt", Refusal::None, L"CONSOLE.txt"},
        {L"COM10", Refusal::None, L"COM10"},
        {L"\u65e5\u672c/\u8a9e.txt", Refusal::None, L"\u65e5\u672c\\\u8a9e.txt"},
        {L"../x", Refusal::OutsideTarget, L""},
        {L"..\\x", Refusal::OutsideTarget, L""},
        {L"a/../../x", Refusal::OutsideTarget, L""},
        {L"a\\..", Refusal::OutsideTarget, L""},
        {L"a/..\\b", Refusal::OutsideTarget, L""},
        {L"..", Refusal::OutsideTarget, L""},
        {L"/x", Refusal::OutsideTarget, L""},
        {L"\\x", Refusal::OutsideTarget, L""},
        {L"\\\\server\\share\\x", Refusal::OutsideTarget, L""},
        {L"//server/share/x", Refusal::OutsideTarget, L""},
        {L"C:\\x", Refusal::OutsideTarget, L""},
        {L"c:x", Refusal::OutsideTarget, L""},
        {L"C:/x", Refusal::OutsideTarget, L""},
        {L"a:b", Refusal::OutsideTarget, L""}, // b in the current folder of drive A:
        {L"ab:c", Refusal::DataStream, L""},
        {L"dir/file.txt:secret", Refusal::DataStream, L""},
        {L"file::$DATA", Refusal::DataStream, L""},
        {L"CON", Refusal::DeviceName, L""},
        {L"con", Refusal::DeviceName, L""},
        {L"NUL.txt", Refusal::DeviceName, L""},
        {L"dir/aux", Refusal::DeviceName, L""},
        {L"COM1", Refusal::DeviceName, L""},
        {L"lpt9.doc", Refusal::DeviceName, L""},
        {L"CON .txt", Refusal::DeviceName, L""},
        {L"CONIN$", Refusal::DeviceName, L""},
        {L".. ", Refusal::InvalidName, L""},
        {L"... /x", Refusal::InvalidName, L""},
        {L"a./b", Refusal::InvalidName, L""},
        {L"name ", Refusal::InvalidName, L""},
        {L"a?b", Refusal::InvalidName, L""},
        {L"a*b", Refusal::InvalidName, L""},
        {L"a<b>", Refusal::InvalidName, L""},
        {L"a|b", Refusal::InvalidName, L""},
        {L"a\"b", Refusal::InvalidName, L""},
        {L"a\tb", Refusal::InvalidName, L""},
        {L"", Refusal::OutsideTarget, L""},
        // The target folder itself, which bsdtar's "-C folder ." stores as a folder entry.
        {L".", Refusal::None, L""},
        {L"./", Refusal::None, L""},
        {L"./docs/a.txt", Refusal::None, L"docs\\a.txt"},
        // Windows takes superscript digits for COM and LPT devices too.
        {L"COM\u00b9", Refusal::DeviceName, L""},
        {L"com\u00b2.txt", Refusal::DeviceName, L""},
        {L"dir/LPT\u00b3", Refusal::DeviceName, L""},
        {L"lpt\u00b9.log", Refusal::DeviceName, L""},
        {L"COM\u00b4", Refusal::None, L"COM\u00b4"},
        {L"CON\u00b9", Refusal::None, L"CON\u00b9"},
    };
    for (const PathCase& c : cases) {
        // Each wchar_t is narrowed to one char, so a name outside ASCII shows garbled in the
        // trace; the comparisons use the wide strings.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        const EntryPath path = CheckEntryPath(c.name);
        EXPECT_EQ(path.refusal, c.refusal);
        EXPECT_EQ(path.relative, c.relative);
    }
}

// The entry as a whole: its kind and protection after the path rule.
TEST(CheckEntry, RefusesWhatTheUnpackingProgramDoesNotWrite)
{
    using Kind = ArchiveEntry::Kind;
    struct EntryCase {
        const char* name;
        ArchiveEntry entry;
        Refusal refusal;
        std::wstring relative;
    };
    // Builds an ArchiveEntry; nameForShow is the same placeholder in every row, and only name,
    // kind and protection vary.
    const auto entry = [](std::wstring name, Kind kind, bool encrypted = false) {
        ArchiveEntry made;
        made.name = std::move(name);
        made.nameForShow = "shown";
        made.kind = kind;
        made.encrypted = encrypted;
        return made;
    };
    // The rows fix the order of checks: the path rule comes before kind and protection, and a link
    // is reported before its protection. A protected folder is refused like a protected file.
    // Unlike CheckEntryPath, an empty name here is UndecodableName, and "./" passes only as a
    // folder.
    const EntryCase cases[] = {
        {"a file", entry(L"docs/a.txt", Kind::File), Refusal::None, L"docs\\a.txt"},
        {"a folder", entry(L"docs/", Kind::Folder), Refusal::None, L"docs"},
        {"the target folder itself", entry(L"./", Kind::Folder), Refusal::None, L""},
        {"a file named as the target folder", entry(L"./", Kind::File), Refusal::InvalidName, L""},
        {"a name that could not be decoded", entry(L"", Kind::File), Refusal::UndecodableName, L""},
        {"the path rule first", entry(L"../a.txt", Kind::Link, true), Refusal::OutsideTarget, L""},
        {"a link", entry(L"a.lnk", Kind::Link), Refusal::Link, L""},
        {"a device", entry(L"a.fifo", Kind::Other), Refusal::NotAFile, L""},
        {"a password-protected file", entry(L"a.txt", Kind::File, true), Refusal::Encrypted, L""},
        {"a password-protected folder", entry(L"a", Kind::Folder, true), Refusal::Encrypted, L""},
        {"a link before its protection", entry(L"a.lnk", Kind::Link, true), Refusal::Link, L""},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryPath path = CheckEntry(c.entry);
        EXPECT_EQ(path.refusal, c.refusal);
        EXPECT_EQ(path.relative, c.relative);
    }
}

// 0 seconds give 11644473600 seconds in 100-nanosecond units. The second argument adds its value
// divided by 100, truncated, so 999 adds 9. Times at or before the start of that count give 0
// rather than a negative or wrapped number.
TEST(WindowsFileTime, FromUnixTime)
{
    EXPECT_EQ(WindowsFileTime(0, 0), 116444736000000000u);
    EXPECT_EQ(WindowsFileTime(1, 999), 116444736010000009u);
    EXPECT_EQ(WindowsFileTime(-11644473600, 0), 0u);
    EXPECT_EQ(WindowsFileTime(-11644473601, 0), 0u);
}

// Line feed, carriage return, tab, DEL and other control bytes become "?", while bytes from 0x80
// up, as in "caf\xe9", pass unchanged. Up to 200 characters stay whole; at 201 the name is cut to
// 200 and "..." is added.
TEST(DisplayName, NoLineBreaksAndNoEndlessNames)
{
    EXPECT_EQ(DisplayName("docs/a.txt"), "docs/a.txt");
    EXPECT_EQ(DisplayName("a\nb\rc\td\x7f\x01"), "a?b?c?d??");
    EXPECT_EQ(DisplayName("caf\xe9"), "caf\xe9");
    EXPECT_EQ(DisplayName(std::string(200, 'n')), std::string(200, 'n'));
    EXPECT_EQ(DisplayName(std::string(201, 'n')), std::string(200, 'n') + "...");
}

// Success reads "<n> files of <archive> installed in <target>.", with "file" for one. A failure or
// a cancellation leads with its own sentence and ends with a count that no longer names the
// archive; a count of 0 after a cancel is still stated.
TEST(OutcomeText, SaysWhatWasInstalledAndWhatNot)
{
    UnpackOutcome done;
    done.filesWritten = 3;
    EXPECT_EQ(OutcomeText(done, "GAME.RAR", "C:\\Games\\Game1"), "3 files of GAME.RAR installed in C:\\Games\\Game1.");
    done.filesWritten = 1;
    EXPECT_EQ(OutcomeText(done, "GAME.RAR", "C:\\G"), "1 file of GAME.RAR installed in C:\\G.");

    UnpackOutcome failed;
    failed.filesWritten = 2;
    failed.failure = WriteFailedText("C:\\G\\big.bin", "Disk full");
    EXPECT_EQ(OutcomeText(failed, "GAME.RAR", "C:\\G"),
              "GAME.RAR was not installed completely.\n\nC:\\G\\big.bin could not be written: Disk full."
              "\n\n2 files installed in C:\\G.");

    UnpackOutcome cancelled;
    cancelled.cancelled = true;
    EXPECT_EQ(OutcomeText(cancelled, "T.ZIP", "C:\\T"),
              "Installing T.ZIP was cancelled.\n\n0 files installed in C:\\T.");

    UnpackOutcome refused;
    refused.filesWritten = 1;
    // Each refused item is a name, a Refusal and a detail. The Encrypted entry also brings the
    // password sentence after the headline. An UnsupportedMethod detail appears in brackets,
    // except Rar15CompressionDetail, which gets a sentence of its own with no colon.
    refused.refused = {{"../x", Refusal::OutsideTarget, ""},
                       {"CON", Refusal::DeviceName, ""},
                       {"s.txt", Refusal::Encrypted, ""},
                       {"d.bin", Refusal::UnsupportedMethod, "Deflate64"},
                       {"old.txt", Refusal::UnsupportedMethod, Rar15CompressionDetail},
                       {"\x8e.txt", Refusal::UndecodableName, ""}};
    EXPECT_EQ(OutcomeText(refused, "A.RAR", "C:\\A"),
              "A.RAR was not installed completely.\n\n"
              "A.RAR is password-protected: this program cannot unpack its protected files.\n\n"
              "Not installed:\n../x: it would be written outside the folder.\nCON: it is the name of a device.\n"
              "s.txt: it is password-protected.\n"
              "d.bin: it uses a compression method this program cannot unpack (Deflate64).\n"
              "old.txt uses RAR 1.5 compression, which this program cannot unpack.\n"
              "\x8e.txt: its name is no valid text in the archive's character set.\n\n1 file installed in C:\\A.");
}

// With 25 refusals, only the first ten (0 to 9) are named; the other 15 are summed up as "and 15
// more." on a line of their own.
TEST(OutcomeText, NamesTheFirstTenRefusedEntries)
{
    UnpackOutcome many;
    for (int i = 0; i < 25; ++i)
        many.refused.push_back({"../" + std::to_string(i), Refusal::OutsideTarget, ""});
    const std::string text = OutcomeText(many, "A.ZIP", "C:\\A");
    EXPECT_NE(text.find("../9: "), std::string::npos);
    EXPECT_EQ(text.find("../10: "), std::string::npos);
    EXPECT_NE(text.find("\nand 15 more."), std::string::npos);
}

// DamagedText leaves out "<entry> in" when the entry name is empty.
TEST(OutcomeTexts, NameTheArchive)
{
    EXPECT_EQ(DamagedText("GAME.RAR", "a.txt", "File CRC error"),
              "The archive is damaged: a.txt in GAME.RAR could not be read (File CRC error).");
    EXPECT_EQ(DamagedText("GAME.RAR", "", "Truncated input file"),
              "The archive is damaged: GAME.RAR could not be read (Truncated input file).");
    EXPECT_EQ(WriteFailedText("C:\\a", "Access is denied."), "C:\\a could not be written: Access is denied.");
    EXPECT_EQ(LaterVolumeText("GAME.part2.rar", "GAME.part1.rar"),
              "GAME.part2.rar is not the first volume of its set: start with GAME.part1.rar.");
}

// Each ArchiveError kind has its own sentence. The entry name is used for Damaged, EndsEarly and
// Unsupported, and left out when it is empty. MissingVolume names only the volume given as detail,
// even when an entry is given.
TEST(FailureText, SaysWhatKindOfFailureStoppedTheReading)
{
    using Kind = ArchiveError::Kind;
    struct FailureCase {
        Kind kind;
        std::string detail;
        std::string entry;
        std::string text;
    };
    const FailureCase cases[] = {
        {Kind::NotAnArchive, "", "",
         "GAME.RAR is not an archive this program can unpack (ZIP, RAR, ACE, 7z, CAB), or it is damaged."},
        {Kind::Damaged, "File CRC error", "a.txt",
         "The archive is damaged: a.txt in GAME.RAR could not be read (File CRC error)."},
        {Kind::EndsEarly, "", "", "The archive ends early: GAME.RAR is cut off."},
        {Kind::EndsEarly, "", "big.bin", "The archive ends early: big.bin in GAME.RAR is cut off."},
        {Kind::Unsupported, "Deflate64", "a.txt",
         "a.txt in GAME.RAR uses a compression method this program cannot unpack (Deflate64)."},
        {Kind::Unsupported, Rar15CompressionDetail, "a.txt",
         "a.txt in GAME.RAR uses RAR 1.5 compression, which this program cannot unpack."},
        {Kind::Encrypted, "", "", "GAME.RAR is password-protected: this program cannot unpack its protected files."},
        {Kind::MissingVolume, "GAME.part3.rar", "big.bin", "GAME.part3.rar is missing."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureText(ArchiveError(c.kind, c.detail), "GAME.RAR", c.entry), c.text);
    }
}
