// The unpacking program (unrar32.exe, unace.exe, pkunzip.exe) under Wine: started with the
// extractor's command lines, its window and boxes read and answered from outside, the
// files it writes compared with what a native tool (bsdtar, 7-Zip's 7zz, unar) unpacks
// from the same archive.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveMaker.h"
#include "Driver.h"
#include "MakeZip.h"
#include "Scratch.h"
#include "Screen.h"

namespace e2e {
namespace {

// The box's text is expected, but for the line breaks it added to fit a long path.
::testing::AssertionResult BoxShows(const std::string& shown, const std::string& expected)
{
    if (WithoutAddedBreaks(shown, expected) == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box shows\n" << shown << "\ninstead of\n" << expected;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The three command lines, byte for byte as the extractor writes them.
std::string RarLine(const std::string& archive, const std::string& target)
{
    return "unrar32.exe -y x \"" + archive + "\"  \"" + target + "\"";
}
std::string AceLine(const std::string& archive, const std::string& target)
{
    return "unace.exe x \"" + archive + "\"  \"" + target + "\" -y";
}
std::string ZipLine(const std::string& archive, const std::string& target)
{
    return "pkunzip /o \"" + archive + "\"  \"" + target + "\"";
}

struct Outcome {
    DWORD exitCode = 0xFFFFFFFF;
    MessageBoxInfo box;
};

// Runs the command line as the extractor does (the program found in the folder of the
// programs, the current folder given), answers the box at the end and waits for the exit.
Outcome Unpack(const std::string& commandLine, const std::string& currentFolder)
{
    Process program(BinFolder() + "\\" + commandLine, currentFolder);
    Outcome outcome;
    const HWND box = WaitMessageBox(program.Id(), 60000);
    if (!box) {
        ADD_FAILURE() << "no box at the end of " << commandLine;
        return outcome;
    }
    outcome.box = ReadMessageBox(box);
    AnswerMessageBox(box, outcome.box.buttons.empty() ? IDOK : outcome.box.buttons.front());
    outcome.exitCode = program.WaitExit().value_or(0xFFFFFFFF);
    return outcome;
}

// The native tools that unpack an archive for comparison: bsdtar (Debian's libarchive,
// which reads a set of volumes joined in order, but no solid RAR 4), 7-Zip's 7zz, unar.
enum class Tool { Bsdtar, SevenZip, Unar };

// What the tool unpacks from the archive, or the set of volumes it begins (full Windows
// paths, in order).
std::map<std::wstring, std::string> Reference(const Scratch& scratch, const std::vector<std::string>& volumes,
                                              Tool tool)
{
    const std::string into = Quoted(HostPath(scratch.Join("reference")));
    const std::string first = Quoted(HostPath(volumes.front()));
    std::string command = "rm -rf " + into + " && mkdir -p " + into + " && ";
    if (tool == Tool::SevenZip) {
        command += "7zz x -y -bso0 -bsp0 -o" + into + " " + first;
    } else if (tool == Tool::Unar) {
        command += "unar -q -D -o " + into + " " + first;
    } else if (volumes.size() == 1) {
        command += "bsdtar -xf " + first + " -C " + into;
    } else {
        command += "cat";
        for (const std::string& volume : volumes)
            command += " " + Quoted(HostPath(volume));
        command += " | bsdtar -xf - -C " + into;
    }
    // Links, which the unpacking program never makes (Wine cannot remove a dangling one).
    command += " && find " + into + " -type l -delete";
    EXPECT_EQ(RunOnHost(command, 120000), 0) << command;
    return FileTree(scratch.Join("reference"));
}

// The trees alike, name by name: each difference told briefly (the bytes of a file and
// "@" and its time, "<folder>"); without times, for a tool that rounds them otherwise.
void ExpectSameTree(const std::map<std::wstring, std::string>& actual,
                    const std::map<std::wstring, std::string>& expected, bool times = true)
{
    const auto brief = [times](const std::string& content) {
        const std::size_t at = content.rfind('@');
        if (content == "<folder>" || at == std::string::npos)
            return content;
        return std::to_string(at) + " bytes" + (times ? content.substr(at) : "");
    };
    const auto shown = [](const std::wstring& name) { return std::string(name.begin(), name.end()); };
    for (const auto& [name, content] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << "missing: " << shown(name);
            continue;
        }
        const std::size_t a = found->second.rfind('@'), e = content.rfind('@');
        const bool same = times ? found->second == content : found->second.substr(0, a) == content.substr(0, e);
        EXPECT_TRUE(same) << shown(name) << ": " << brief(found->second) << " instead of " << brief(content)
                          << (found->second.substr(0, a) == content.substr(0, e) ? " (the same bytes)" : "");
    }
    for (const auto& [name, content] : actual)
        EXPECT_TRUE(expected.count(name)) << "more: " << shown(name);
}

int FileCount(const std::map<std::wstring, std::string>& tree)
{
    int files = 0;
    for (const auto& [path, content] : tree)
        files += content != "<folder>";
    return files;
}

std::string InstalledText(int files, const std::string& archive, const std::string& target)
{
    return std::to_string(files) + (files == 1 ? " file of " : " files of ") + archive + " installed in " + target +
           ".";
}

// The count that closes the box of an archive not installed completely.
std::string CountText(int files, const std::string& target)
{
    return std::to_string(files) + (files == 1 ? " file" : " files") + " installed in " + target + ".";
}

// Files to archive, made on the host: names outside the code page, an empty file and
// folder, text that packs well and bytes that do not.
void MakeSampleTree(const Scratch& scratch, const std::string& folder)
{
    scratch.WriteFile(
        "make-tree.py",
        "import os, random, sys\n"
        "root = sys.argv[1]\n"
        "for d in ['docs/empty', '\\u65e5\\u672c']:\n"
        "    os.makedirs(os.path.join(root, d), exist_ok=True)\n"
        "random.seed(7)\n"
        "files = {'readme.txt': b'Read me first.\\r\\n', 'zero.bin': b'',\n"
        "         'docs/manual.txt': b''.join(b'line %d of the manual\\r\\n' % (i % 97) for i in range(4000)),\n"
        "         'docs/noise.bin': bytes(random.getrandbits(8) for _ in range(30000)),\n"
        "         '\\u65e5\\u672c/\\u8a9e.txt': 'a name outside the code page'.encode()}\n"
        "for name, data in files.items():\n"
        "    open(os.path.join(root, name), 'wb').write(data)\n");
    ASSERT_EQ(RunOnHost("python3 " + Quoted(HostPath(scratch.Join("make-tree.py"))) + " " +
                        Quoted(HostPath(scratch.Join(folder)))),
              0);
}

bool HasTemporaryFile(const std::string& folder)
{
    for (const auto& [name, content] : FileTree(folder))
        if (name.find(L"~new") != std::wstring::npos)
            return true;
    return false;
}

const std::vector<ZipEntry>& SampleEntries()
{
    static const std::vector<ZipEntry> entries = {
        {"readme.txt", "Read me first.\r\n"},
        {"docs/manual.txt", std::string(5000, 'm') + "end"},
        {"docs/empty/", ""},
        {"zero.bin", ""},
        {"\xe6\x97\xa5\xe6\x9c\xac/\xe8\xaa\x9e.txt", "a name outside the code page"},
        {"binary.dat", std::string("\x00\x01\xff\xfe\r\n\x1a", 7)},
    };
    return entries;
}

// Each family of archives, by what made it: the files byte for byte (and with their times)
// what a native tool unpacks from it.
TEST(Unpack, EachFormatAndMethodIsUnpackedAsANativeToolUnpacksIt)
{
    struct FormatCase {
        std::string label;
        // An archive of libarchive's test data or our samples (in ArchiveFolder()), one that
        // python's zipfile makes ("zipfile stored", "zipfile deflated"), or a command that makes
        // ARCHIVE from the sample tree in the current folder.
        std::string source;
        std::string extension;
        Tool reference;
        std::string (*line)(const std::string&, const std::string&);
        std::string link = {}; // an entry that is a link: named in the box, not created
    };
    const FormatCase cases[] = {
        {"ZIP deflated", "zipfile deflated", ".ZIP", Tool::Bsdtar, ZipLine},
        {"ZIP stored", "zipfile stored", ".ZIP", Tool::Bsdtar, ZipLine},
        {"ZIP by Info-ZIP", "zip -q -r ARCHIVE .", ".ZIP", Tool::Bsdtar, ZipLine},
        {"ZIP bzip2", "7zz a -tzip -mm=BZip2 -bso0 -bsp0 ARCHIVE .", ".ZIP", Tool::SevenZip, ZipLine},
        {"ZIP LZMA", "7zz a -tzip -mm=LZMA -bso0 -bsp0 ARCHIVE .", ".ZIP", Tool::SevenZip, ZipLine},
        {"ZIP PPMd", "7zz a -tzip -mm=PPMd -bso0 -bsp0 ARCHIVE .", ".ZIP", Tool::SevenZip, ZipLine},
        {"ZIP xz", "7zz a -tzip -mm=xz -bso0 -bsp0 ARCHIVE .", ".ZIP", Tool::SevenZip, ZipLine},
        {"ZIP zstd", "test_read_format_zip_zstd.zipx", ".ZIP", Tool::Bsdtar, ZipLine},
        {"ZIP by bsdtar", "bsdtar --format zip -cf ARCHIVE .", ".ZIP", Tool::Bsdtar, ZipLine},
        // 7-Zip's defaults: LZMA2, the archive's own header packed too.
        {"7z, 7-Zip's defaults", "7zz a -t7z -bso0 -bsp0 ARCHIVE .", ".7Z", Tool::SevenZip, ZipLine},
        {"7z PPMd", "7zz a -t7z -m0=PPMd -bso0 -bsp0 ARCHIVE .", ".7Z", Tool::SevenZip, RarLine},
        {"7z bzip2", "7zz a -t7z -m0=BZip2 -bso0 -bsp0 ARCHIVE .", ".7Z", Tool::SevenZip, AceLine},
        {"7z BCJ2", "7zz a -t7z -mf=BCJ2 -bso0 -bsp0 ARCHIVE .", ".7Z", Tool::SevenZip, ZipLine},
        {"7z Delta", "7zz a -t7z -m0=Delta:4 -m1=LZMA2 -bso0 -bsp0 ARCHIVE .", ".7Z", Tool::SevenZip, ZipLine},
        // The content decides, not the program's name.
        {"7z stored", "test_read_format_7zip_copy.7z", ".7Z", Tool::Bsdtar, AceLine},
        {"7z deflate", "test_read_format_7zip_deflate.7z", ".7Z", Tool::Bsdtar, ZipLine},
        {"CAB by gcab", "gcab -c -z ARCHIVE readme.txt docs/manual.txt docs/noise.bin zero.bin", ".CAB", Tool::Bsdtar,
         RarLine},
        {"CAB LZX", "test_read_format_cab_3.cab", ".CAB", Tool::Bsdtar, RarLine},
        {"RAR 4", "test_read_format_rar_windows.rar", ".RAR", Tool::Bsdtar, RarLine},
        {"RAR 4 PPMd", "test_read_format_rar_compress_best.rar", ".RAR", Tool::Bsdtar, RarLine, "testlink"},
        {"RAR 4 x86 filter", "test_read_format_rar_filter.rar", ".RAR", Tool::Bsdtar, RarLine},
        {"RAR 3 solid", "rar3-solid.rar", ".RAR", Tool::Unar, RarLine},
        // Our encoder's, of many files: new tables every third file, the others keeping them.
        {"RAR 4 solid, tables kept and renewed", "rar4-solid-tables.rar", ".RAR", Tool::Unar, RarLine},
        {"RAR 5 compressed", "test_read_format_rar5_compressed.rar", ".RAR", Tool::Bsdtar, RarLine},
        {"RAR 5 stored", "test_read_format_rar5_stored.rar", ".RAR", Tool::Bsdtar, RarLine},
        {"RAR 5 solid", "test_read_format_rar5_solid.rar", ".RAR", Tool::Bsdtar, RarLine},
        {"CAB", "test_read_format_cab_1.cab", ".CAB", Tool::Bsdtar, RarLine},
        {"ZIP named .RAR", "zipfile deflated", ".RAR", Tool::Bsdtar, RarLine},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        scratch.CreateFolder("DATA");
        scratch.CreateFolder("AUTORUN");
        const std::string name = "GAME" + c.extension;
        const std::string archive = "DATA\\" + name;
        if (c.source.rfind("zipfile ", 0) == 0) {
            MakeZip(scratch, archive, c.source.substr(8), SampleEntries());
        } else if (c.source.find(' ') != std::string::npos) {
            MakeSampleTree(scratch, "tree");
            std::string command = c.source;
            command.replace(command.find("ARCHIVE"), 7, Quoted(HostPath(scratch.Join(archive))));
            ASSERT_EQ(RunOnHost("cd " + Quoted(HostPath(scratch.Join("tree"))) + " && " + command, 120000), 0);
        } else {
            scratch.CopyIn(ArchiveFolder() + "\\" + c.source, archive);
        }
        const auto reference = Reference(scratch, {scratch.Join(archive)}, c.reference);
        ASSERT_FALSE(reference.empty());

        // A relative archive as the exported CD names it, a target two levels of which are missing.
        const std::string target = scratch.Join("Games\\Game 1");
        const Outcome outcome = Unpack(c.line("..\\DATA\\" + name, target), scratch.Join("AUTORUN"));
        const std::string installed = InstalledText(FileCount(reference), name, target);
        EXPECT_TRUE(BoxShows(outcome.box.text,
                             c.link.empty() ? installed
                                            : name + " was not installed completely.\n\nNot installed:\n" + c.link +
                                                  ": it is a link.\n\n" + CountText(FileCount(reference), target)));
        EXPECT_EQ(outcome.box.caption, "Installing " + name);
        EXPECT_EQ(outcome.exitCode, c.link.empty() ? 0u : 1u);
        // Names, bytes, times, folders. libarchive reads a ZIP's time to the two seconds of
        // its DOS field, where 7-Zip keeps a finer one in a field of its own, and unar
        // rounds the times of RAR 3 by a second otherwise.
        const bool sameTimes = c.reference == Tool::Bsdtar || c.extension == ".7Z";
        ExpectSameTree(FileTree(target), reference, sameTimes);
    }
}

// A set of volumes, named as the extractor names its first one: the others found beside
// it by their names, letter case ignored (a CD shows upper-case names).
TEST(Unpack, VolumeSetsFromTheirFirstVolume)
{
    struct VolumeCase {
        std::string label;
        std::vector<std::pair<std::string, std::string>> files; // fixture, its name in DATA
        std::string named;                                      // on the command line
        Tool reference;                                         // of the fixtures
        std::string failure; // the box's middle part, for a set that is not installed
    };
    const auto rar4 = [](std::initializer_list<int> parts) {
        std::vector<std::pair<std::string, std::string>> files;
        for (int n : parts)
            files.push_back({"test_rar_multivolume_multiple_files.part" + std::to_string(n) + ".rar",
                             "GAME.part" + std::to_string(n) + ".rar"});
        return files;
    };
    const std::vector<std::pair<std::string, std::string>> solidOld = {
        {"rar3-solid-old.rar", "GAME.RAR"}, {"rar3-solid-old.r00", "GAME.R00"}, {"rar3-solid-old.r01", "GAME.R01"}};
    const VolumeCase cases[] = {
        {"RAR 4, NAME.partN.rar", rar4({1, 2, 3, 4, 5, 6}), "GAME.part1.rar", Tool::Bsdtar, ""},
        // Solid, each file's data cut between volumes.
        {"RAR 3 solid, NAME.rar NAME.r00, named in other letter case", solidOld, "game.rar", Tool::Unar, ""},
        {"RAR 3, a file across three volumes, NAME.PARTN.RAR",
         {{"rar3-vols.part1.rar", "GAME.PART1.RAR"},
          {"rar3-vols.part2.rar", "GAME.PART2.RAR"},
          {"rar3-vols.part3.rar", "GAME.PART3.RAR"}},
         "GAME.PART1.RAR",
         Tool::Unar,
         ""},
        {"RAR 5 solid, NAME.part01.rar",
         {{"test_read_format_rar5_multiarchive_solid.part01.rar", "GAME.part01.rar"},
          {"test_read_format_rar5_multiarchive_solid.part02.rar", "GAME.part02.rar"},
          {"test_read_format_rar5_multiarchive_solid.part03.rar", "GAME.part03.rar"},
          {"test_read_format_rar5_multiarchive_solid.part04.rar", "GAME.part04.rar"}},
         "GAME.part01.rar",
         Tool::Bsdtar,
         ""},
        {"a volume missing", rar4({1, 2, 4, 5, 6}), "GAME.part1.rar", Tool::Bsdtar, "GAME.part3.rar is missing."},
        {"a volume missing, NAME.r00", {solidOld[0], solidOld[2]}, "GAME.RAR", Tool::Unar, "GAME.R00 is missing."},
        {"started on the second", rar4({1, 2, 3, 4, 5, 6}), "GAME.part2.rar", Tool::Bsdtar,
         "GAME.part2.rar is not the first volume of its set: start with GAME.part1.rar."},
        {"started on NAME.r00", solidOld, "GAME.R00", Tool::Unar,
         "GAME.R00 is not the first volume of its set: start with GAME.RAR."},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        scratch.CreateFolder("DATA");
        std::vector<std::string> fixtures;
        for (const auto& [fixture, name] : c.files) {
            scratch.CopyIn(ArchiveFolder() + "\\" + fixture, "DATA\\" + name);
            fixtures.push_back(ArchiveFolder() + "\\" + fixture);
        }
        const std::string target = scratch.Join("out");
        const Outcome outcome = Unpack(RarLine("DATA\\" + c.named, target), scratch.Join(""));
        if (!c.failure.empty()) {
            EXPECT_TRUE(BoxShows(outcome.box.text, c.named + " was not installed completely.\n\n" + c.failure +
                                                       "\n\n0 files installed in " + target + "."));
            EXPECT_EQ(outcome.exitCode, 1u);
            // The file the missing volume cuts is not left behind.
            EXPECT_TRUE(FileTree(target).empty());
            continue;
        }
        const auto reference = Reference(scratch, fixtures, c.reference);
        ASSERT_FALSE(reference.empty());
        EXPECT_TRUE(BoxShows(outcome.box.text, InstalledText(FileCount(reference), c.named, target)));
        EXPECT_EQ(outcome.exitCode, 0u);
        ExpectSameTree(FileTree(target), reference, c.reference != Tool::Unar);
    }
}

// Names that an archive keeps as bytes without saying in which character set are in the
// OEM code page (437 here), but UTF-8 where a Unix host made them and they are UTF-8.
TEST(Unpack, NamesInTheirOwnCodePage)
{
    using orbelin::test::ZipMember;
    const std::string cafe = "Caf\xc3\xa9.txt", cafeOem = "Caf\x82.txt";
    const std::wstring cafeWide = L"Caf\u00e9.txt";
    struct NameCase {
        std::string label;
        std::string archive; // bytes
        std::wstring name;   // on disk
        std::string refused; // the box's list of entries not installed, if any
    };
    const std::string solid = orbelin::test::ReadWhole(ArchiveFolder() + "\\rar3-solid.rar");
    const NameCase cases[] = {
        {"ZIP, CP437 from DOS", orbelin::test::MakeZip({{.name = cafeOem, .data = "x"}}), cafeWide, ""},
        {"ZIP, CP437 box letters", orbelin::test::MakeZip({{.name = "\x8e\x99\x9a.txt", .data = "x"}}),
         L"\u00c4\u00d6\u00dc.txt", ""},
        {"ZIP, UTF-8 from Unix without its flag (Info-ZIP)",
         orbelin::test::MakeZip({{.name = cafe, .data = "x", .host = 3}}), cafeWide, ""},
        {"ZIP, UTF-8 flag",
         orbelin::test::MakeZip({{.name = "\xe6\x97\xa5\xe6\x9c\xac.txt", .data = "x", .flags = 0x0800}}),
         L"\u65e5\u672c.txt", ""},
        {"ZIP, Info-ZIP's Unicode path field",
         orbelin::test::MakeZip(
             {{.name = "??.txt", .data = "x", .extra = orbelin::test::UnicodePathField("??.txt", "\xe6\x97\xa5.txt")}}),
         L"\u65e5.txt", ""},
        {"RAR 4, CP437 from Windows", orbelin::test::RenameRar4Entry(solid, "stest2.txt", "st\x82st2.txt", 2),
         L"st\u00e9st2.txt", ""},
        {"RAR 4, UTF-8 from Unix", orbelin::test::RenameRar4Entry(solid, "stest2.txt", "st\xc3\xa9t2.txt", 3),
         L"st\u00e9t2.txt", ""},
        {"ACE, CP437", orbelin::test::ReadWhole(AceCaseFolder() + "\\NAMES.ACE"), L"CAF\u00e9.TXT", ""},
        {"ZIP, a name that is no text in its coding",
         orbelin::test::MakeZip({{.name = "bad\xff\xfe.txt", .data = "x", .flags = 0x0800},
                                 {.name = "good.txt", .data = "x"}}),
         L"good.txt", "(a name that is no valid text): its name is no valid text in the archive's character set.\n"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        scratch.WriteFile("NAMES.ARC", c.archive);
        const std::string target = scratch.Join("out");
        const Outcome outcome = Unpack(ZipLine("NAMES.ARC", target), scratch.Join(""));
        const auto tree = FileTree(target);
        EXPECT_EQ(tree.count(c.name), 1u);
        if (c.refused.empty()) {
            EXPECT_EQ(outcome.exitCode, 0u) << outcome.box.text;
        } else {
            EXPECT_TRUE(BoxShows(outcome.box.text, "NAMES.ARC was not installed completely.\n\nNot installed:\n" +
                                                       c.refused + "\n1 file installed in " + target + "."));
            EXPECT_EQ(tree.size(), 1u);
        }
    }
}

TEST(Unpack, OverwritesFilesOfTheSameNameAndLeavesTheOthers)
{
    Scratch scratch;
    MakeZip(scratch, "TOOLS.ZIP", "deflated", {{"readme.txt", "new text"}, {"sub/new.txt", "new file"}});
    scratch.CreateFolder("Tools");
    scratch.CreateFolder("Tools\\sub");
    scratch.WriteFile("Tools\\readme.txt", "old text that is longer than the new one");
    scratch.WriteFile("Tools\\mine.txt", "the user's own file");
    const Outcome outcome = Unpack(ZipLine("TOOLS.ZIP", scratch.Join("Tools")), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(ReadWholeFile(scratch.Join("Tools\\readme.txt")), "new text");
    EXPECT_EQ(ReadWholeFile(scratch.Join("Tools\\sub\\new.txt")), "new file");
    EXPECT_EQ(ReadWholeFile(scratch.Join("Tools\\mine.txt")), "the user's own file");
    EXPECT_FALSE(HasTemporaryFile(scratch.Join("Tools")));
}

TEST(Unpack, RefusesEntriesThatWouldLandOutsideTheFolder)
{
    Scratch scratch;
    scratch.CreateFolder("work");
    // Each would write somewhere else than inside the target: its parent, the drive C:, the
    // root of the current drive, the drive A:, devices (COM with a superscript digit too),
    // a stream of a file.
    MakeZip(scratch, "work\\EVIL.ZIP", "stored",
            {{"../x", "up"},
             {"C:\\x", "drive"},
             {"\\x", "root"},
             {"a:b", "drive a:"},
             {"CON", "device"},
             {"COM\xc2\xb9", "device"},
             {"lpt\xc2\xb3.txt", "device"},
             {"notes.txt:hidden", "stream"},
             {"good.txt", "kept"}});
    const std::string target = scratch.Join("work\\out");
    const Outcome outcome = Unpack(RarLine("EVIL.ZIP", target), scratch.Join("work"));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.box.icon, BoxIcon::Error);
    EXPECT_TRUE(BoxShows(outcome.box.text, "EVIL.ZIP was not installed completely.\n\nNot installed:\n"
                                           "../x: it would be written outside the folder.\n"
                                           "C:\\x: it would be written outside the folder.\n"
                                           "\\x: it would be written outside the folder.\n"
                                           "a:b: it would be written outside the folder.\n"
                                           "CON: it is the name of a device.\n"
                                           "COM\xb9: it is the name of a device.\n"
                                           "lpt\xb3.txt: it is the name of a device.\n"
                                           "notes.txt:hidden: it names a data stream of another file.\n\n"
                                           "1 file installed in " +
                                               target + "."));
    EXPECT_EQ(ReadWholeFile(target + "\\good.txt"), "kept");
    EXPECT_EQ(FolderEntries(target), std::vector<std::string>{"good.txt"});
    EXPECT_FALSE(FileExists(scratch.Join("work\\x")));
    EXPECT_FALSE(FileExists("C:\\x"));
    EXPECT_FALSE(FileExists(scratch.Join("work").substr(0, 2) + "\\x"));
    EXPECT_FALSE(FileExists(target + "\\notes.txt"));
}

TEST(Unpack, CreatesNoLinks)
{
    Scratch scratch;
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar.rar", "LINKS.RAR");
    const std::string target = scratch.Join("out");
    const Outcome outcome = Unpack(RarLine("LINKS.RAR", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_NE(outcome.box.text.find("\ntestlink: it is a link.\n"), std::string::npos) << outcome.box.text;
    EXPECT_EQ(FolderEntries(target), (std::vector<std::string>{"test.txt", "testdir", "testemptydir"}));
}

// A file of the archive whose data fail the check: the user's file of that name stays as
// it was, and no temporary file is left beside it.
TEST(Unpack, DamagedEntryLeavesTheOldFileAsItWas)
{
    struct DamageCase {
        std::string label;
        std::string entry;
    };
    const DamageCase cases[] = {
        // The library skips the CRC of stored RAR 4 entries; ours checks it.
        {"RAR 4 stored", "test.txt"},
        {"ZIP stored", "test.txt"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        const bool rar = c.label.rfind("RAR", 0) == 0;
        const std::string name = rar ? "GAME.RAR" : "GAME.ZIP";
        if (rar)
            scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar.rar", name);
        else
            MakeZip(scratch, name, "stored", {{"test.txt", "test text document\r\n"}});
        // One byte of the entry's data changed: "test text" becomes "Test text".
        std::string bytes = ReadWholeFile(scratch.Join(name));
        const std::size_t data = bytes.find("test text document");
        ASSERT_NE(data, std::string::npos);
        bytes[data] = 'T';
        scratch.WriteFile(name, bytes);
        scratch.CreateFolder("out");
        scratch.WriteFile("out\\test.txt", "the good old file");

        const Outcome outcome = Unpack(RarLine(name, scratch.Join("out")), scratch.Join(""));
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(outcome.box.icon, BoxIcon::Error);
        EXPECT_EQ(outcome.box.text.rfind(name + " was not installed completely.\n\nThe archive is damaged: " + c.entry +
                                             " in " + name + " could not be read (",
                                         0),
                  0u)
            << outcome.box.text;
        EXPECT_EQ(ReadWholeFile(scratch.Join("out\\test.txt")), "the good old file");
        EXPECT_EQ(FolderEntries(scratch.Join("out")), std::vector<std::string>{"test.txt"});
    }
}

// A cut archive says so, and leaves no part of the file it cuts.
TEST(Unpack, TruncatedArchiveWritesNoPartOfTheCutFile)
{
    struct TruncatedCase {
        std::string label;
        std::string archive; // a fixture, a ZIP made here, or a 7z of 7-Zip's defaults
        std::string cutFile;
        std::string failure;
    };
    const TruncatedCase cases[] = {
        {"RAR 5", "test_read_format_rar5_compressed.rar", "test.bin",
         "The archive ends early: test.bin in CUT.ARC is cut off."},
        {"ZIP", "", "big.txt", "The archive ends early: big.txt in CUT.ARC is cut off."},
        // Its list of entries is at its end: nothing can be read.
        {"7z", "7z", "docs\\manual.txt", "The archive ends early: CUT.ARC is cut off."},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        if (c.archive.empty()) {
            std::string text;
            for (int i = 0; i < 20000; ++i)
                text += std::to_string(i * 7919 % 10007) + " ";
            MakeZip(scratch, "CUT.ARC", "deflated", {{"first.txt", "whole"}, {"big.txt", text}});
        } else if (c.archive == "7z") {
            MakeSampleTree(scratch, "tree");
            ASSERT_EQ(RunOnHost("cd " + Quoted(HostPath(scratch.Join("tree"))) + " && 7zz a -t7z -bso0 -bsp0 " +
                                Quoted(HostPath(scratch.Join("CUT.ARC"))) + " ."),
                      0);
        } else {
            scratch.CopyIn(ArchiveFolder() + "\\" + c.archive, "CUT.ARC");
        }
        const std::string bytes = ReadWholeFile(scratch.Join("CUT.ARC"));
        scratch.WriteFile("CUT.ARC", bytes.substr(0, bytes.size() * 2 / 3));

        const Outcome outcome = Unpack(RarLine("CUT.ARC", scratch.Join("out")), scratch.Join(""));
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(outcome.box.icon, BoxIcon::Error);
        EXPECT_NE(outcome.box.text.find("\n\n" + c.failure + "\n\n"), std::string::npos) << outcome.box.text;
        EXPECT_FALSE(FileExists(scratch.Join("out\\" + c.cutFile)));
        EXPECT_FALSE(HasTemporaryFile(scratch.Join("out")));
    }
}

// The faults of archives made by other tools: a folder entry for the target itself and
// "./" before every name (bsdtar -C folder .), names that differ in letter case only or
// come twice, a method no decoder here takes.
TEST(Unpack, WhatOtherToolsWriteIsHandledAndCountedAsItLandsOnDisk)
{
    using orbelin::test::ZipMember;
    // Stored, the bytes that an imploding or Deflate64 archiver would have packed.
    const std::string unsupported = orbelin::test::MakeZip({{.name = "old.bin", .data = "not imploded", .method = 6},
                                                            {.name = "kept.txt", .data = "kept"}});
    const std::string doubled = orbelin::test::MakeZip({{.name = "a.txt", .data = "first a"},
                                                        {.name = "A.TXT", .data = "second a"},
                                                        {.name = "b.txt", .data = "first b"},
                                                        {.name = "b.txt", .data = "last b"}});
    struct FaultCase {
        std::string label;
        std::string archive;                          // bytes, or a command that makes ARCHIVE from the sample tree
        std::string text;                             // the box's words between the archive's name and the count
        std::map<std::wstring, std::string> contents; // files whose bytes are checked
        int files;
    };
    const FaultCase cases[] = {
        {"a ./ folder and ./ before every name", "bsdtar --format zip -cf ARCHIVE -C . .", "", {}, 5},
        {"names in other letter case and twice", doubled, "", {{L"a.txt", "second a"}, {L"b.txt", "last b"}}, 2},
        {"Implode",
         unsupported,
         "\n\nNot installed:\nold.bin: it uses a compression method this program cannot unpack (Implode).",
         {},
         1},
        {"Deflate64",
         "7zz a -tzip -mm=Deflate64 -bso0 -bsp0 ARCHIVE docs/manual.txt readme.txt",
         "\n\nNot installed:\ndocs/manual.txt: it uses a compression method this program cannot unpack (Deflate64).",
         {},
         1},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        if (c.archive.find("ARCHIVE") != std::string::npos) {
            MakeSampleTree(scratch, "tree");
            std::string command = c.archive;
            command.replace(command.find("ARCHIVE"), 7, Quoted(HostPath(scratch.Join("TOOLS.ZIP"))));
            ASSERT_EQ(RunOnHost("cd " + Quoted(HostPath(scratch.Join("tree"))) + " && " + command), 0);
        } else {
            scratch.WriteFile("TOOLS.ZIP", c.archive);
        }
        const std::string target = scratch.Join("out");
        const Outcome outcome = Unpack(ZipLine("TOOLS.ZIP", target), scratch.Join(""));
        const auto tree = FileTree(target);
        if (c.text.empty()) {
            EXPECT_TRUE(BoxShows(outcome.box.text, InstalledText(c.files, "TOOLS.ZIP", target)));
            EXPECT_EQ(outcome.exitCode, 0u);
        } else {
            EXPECT_TRUE(BoxShows(outcome.box.text, "TOOLS.ZIP was not installed completely." + c.text + "\n\n" +
                                                       (c.files == 1 ? "1 file" : std::to_string(c.files) + " files") +
                                                       " installed in " + target + "."));
            EXPECT_EQ(outcome.exitCode, 1u);
        }
        EXPECT_EQ(FileCount(tree), c.files);
        // Which of the names a file keeps is the file system's business.
        for (const auto& [name, bytes] : c.contents) {
            const auto file = std::find_if(tree.begin(), tree.end(), [&](const auto& entry) {
                return _wcsicmp(entry.first.c_str(), name.c_str()) == 0;
            });
            ASSERT_NE(file, tree.end()) << name.size();
            EXPECT_EQ(file->second.substr(0, file->second.find('@')), bytes);
        }
        EXPECT_FALSE(HasTemporaryFile(target));
    }
}

TEST(Unpack, EncryptedEntriesAreNamedAndNotWritten)
{
    Scratch scratch;
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_encryption_data.rar", "SECRET.RAR");
    const std::string target = scratch.Join("out");
    const Outcome outcome = Unpack(RarLine("SECRET.RAR", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_TRUE(BoxShows(outcome.box.text,
                         "SECRET.RAR was not installed completely.\n\n"
                         "SECRET.RAR is password-protected: this program cannot unpack its protected files.\n\n"
                         "Not installed:\nfoo.txt: it is password-protected.\nbar.txt: it is password-protected.\n\n"
                         "0 files installed in " +
                             target + "."));
    EXPECT_TRUE(FolderEntries(target).empty());
}

TEST(Unpack, ArchiveWithEncryptedListIsNamedAsPasswordProtected)
{
    Scratch scratch;
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_encryption_header.rar", "SECRET.RAR");
    const std::string target = scratch.Join("out");
    const Outcome outcome = Unpack(RarLine("SECRET.RAR", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_TRUE(BoxShows(outcome.box.text,
                         "SECRET.RAR was not installed completely.\n\n"
                         "SECRET.RAR is password-protected: this program cannot unpack its protected files.\n\n"
                         "0 files installed in " +
                             target + "."));
    EXPECT_TRUE(FolderEntries(target).empty());
}

// ACE archives of our test writer (no free program reads or writes ACE): the files installed
// byte for byte, and dated, as the writer was given them; through each of the three names.
TEST(Unpack, AceArchivesGiveTheFilesTheirWriterWasGiven)
{
    struct AceCase {
        std::string label;
        std::string archive;              // in AceCaseFolder(), its files in the folder of its stem
        std::vector<std::string> volumes; // copied beside it; the others are missing
        std::string named;                // on the command line
        std::string (*line)(const std::string&, const std::string&);
        std::string failure; // the box's words between its first line and the count
        int files;           // installed
    };
    const std::vector<std::string> set = {"VOLUMES.ACE", "VOLUMES.C00", "VOLUMES.C01"};
    const AceCase cases[] = {
        {"stored, folders, an empty file", "STORED.ACE", {"STORED.ACE"}, "STORED.ACE", ZipLine, "", 3},
        {"ACE 1.0 LZ77", "LZ77.ACE", {"LZ77.ACE"}, "LZ77.ACE", RarLine, "", 2},
        {"ACE 2.0: EXE, DELTA, SOUND, PIC, and a file that changes between them",
         "MODES.ACE",
         {"MODES.ACE"},
         "MODES.ACE",
         AceLine,
         "",
         8},
        {"solid", "SOLID.ACE", {"SOLID.ACE"}, "SOLID.ACE", AceLine, "", 3},
        {"a volume set, NAME.ACE NAME.C00 NAME.C01", "VOLUMES.ACE", set, "VOLUMES.ACE", AceLine, "", 3},
        {"a volume set named in other letter case", "VOLUMES.ACE", set, "volumes.ace", AceLine, "", 3},
        {"a volume missing",
         "VOLUMES.ACE",
         {"VOLUMES.ACE", "VOLUMES.C01"},
         "VOLUMES.ACE",
         AceLine,
         "\n\nVOLUMES.C00 is missing.",
         1},
        {"started on NAME.C00", "VOLUMES.ACE", set, "VOLUMES.C00", AceLine,
         "\n\nVOLUMES.C00 is not the first volume of its set: start with VOLUMES.ACE.", 0},
        {"a password-protected entry",
         "SECRET.ACE",
         {"SECRET.ACE"},
         "SECRET.ACE",
         AceLine,
         "\n\nSECRET.ACE is password-protected: this program cannot unpack its protected files.\n\n"
         "Not installed:\nSECRET.TXT: it is password-protected.",
         2},
        {"a damaged entry",
         "DAMAGED.ACE",
         {"DAMAGED.ACE"},
         "DAMAGED.ACE",
         AceLine,
         "\n\nThe archive is damaged: BAD.TXT in DAMAGED.ACE could not be read (CRC error).",
         1},
        {"behind a self-extractor's program", "SFX.EXE", {"SFX.EXE"}, "SFX.EXE", AceLine, "", 1},
    };
    for (const AceCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        scratch.CreateFolder("DATA");
        scratch.CreateFolder("AUTORUN");
        for (const std::string& volume : c.volumes)
            scratch.CopyIn(AceCaseFolder() + "\\" + volume, "DATA\\" + volume);
        const std::string target = scratch.Join("Games\\Game 1");
        const Outcome outcome = Unpack(c.line("..\\DATA\\" + c.named, target), scratch.Join("AUTORUN"));
        EXPECT_TRUE(BoxShows(outcome.box.text, c.failure.empty()
                                                   ? InstalledText(c.files, c.named, target)
                                                   : c.named + " was not installed completely." + c.failure + "\n\n" +
                                                         CountText(c.files, target)));
        EXPECT_EQ(outcome.box.caption, "Installing " + c.named);
        EXPECT_EQ(outcome.exitCode, c.failure.empty() ? 0u : 1u);
        const auto tree = FileTree(target);
        EXPECT_EQ(FileCount(tree), c.files);
        if (c.files == 0)
            continue;
        // The files the writer was given, less those that are not installed.
        const auto given = FileTree(AceCaseFolder() + "\\" + c.archive.substr(0, c.archive.find('.')));
        if (c.files == FileCount(given)) {
            ExpectSameTree(tree, given);
        } else { // the file the missing volume cuts is not left behind
            for (const auto& [name, content] : tree) {
                const auto file = given.find(name);
                EXPECT_TRUE(file != given.end() && file->second == content) << std::string(name.begin(), name.end());
            }
        }
        EXPECT_FALSE(HasTemporaryFile(target));
    }
}

// RAR archives of RAR 1.5 to 2.x, which our reader takes: the test encoder's (every symbol of
// the LZ blocks, audio blocks of 1 to 4 channels, solid, volume sets, comments) as unar
// unpacks them, and the real ones by the SHA-256 of their files (unar cannot read RAR 1.5
// compression either); RAR 1.5 compression is named.
TEST(Unpack, Rar2xArchivesAsUnarUnpacksThem)
{
    struct Rar2Case {
        std::string label;
        std::string folder;               // of the volumes
        std::vector<std::string> volumes; // the first one first, named on the command line
        std::string sums;                 // sha256sum's lines for the files installed; else unar's
        std::string notInstalled;         // the entry the box names
    };
    const auto encoded = [](const std::string& name) { return Rar2CaseFolder() + "\\" + name; };
    std::vector<std::string> parts;
    for (int n = 1; n <= 9; ++n)
        parts.push_back("volumes-new-solid.part0" + std::to_string(n) + ".rar");
    const Rar2Case cases[] = {
        {"LZ blocks, every symbol, tables changing", encoded("every-symbol"), {"every-symbol.rar"}, "", ""},
        {"audio blocks of 1 to 4 channels", encoded("audio-channels"), {"audio-channels.rar"}, "", ""},
        {"solid, LZ and audio", encoded("solid-mixed"), {"solid-mixed.rar"}, "", ""},
        {"version 26, 64-bit sizes", encoded("version26-large"), {"version26-large.rar"}, "", ""},
        {"stored, with comments", encoded("comments"), {"comments.rar"}, "", ""},
        {"a volume set, NAME.rar NAME.r00",
         encoded("volumes-old"),
         {"volumes-old.rar", "volumes-old.r00", "volumes-old.r01", "volumes-old.r02", "volumes-old.r03"},
         "",
         ""},
        {"a solid volume set, NAME.part01.rar", encoded("volumes-new-solid"), parts, "", ""},
        {"RAR 2.x, a Unix owner's sub-block",
         ArchiveFolder(),
         {"rar2-unix-owner.rar"},
         "b5bb9d8014a0f9b1d61e21e796d78dccdf1352f23cd32812f4850b878ae4944c  file.txt\n",
         ""},
        {"RAR 2.02, stored, with comments",
         ArchiveFolder(),
         {"rar202-comment-nopsw.rar"},
         "2b69a7f7ba9698a49a49a33d4857610b4408109ff096e5d5ec2a1394cf33314a  FILE1.TXT\n"
         "24040d7b811b76bf0b32993100e66d4d2dadd90ca3e5d250c17a0f20491a3531  FILE2.TXT\n",
         ""},
        {"RAR 1.5",
         ArchiveFolder(),
         {"rar15-comment.rar"},
         "42c3ccb0c4f1b28eb2fbc62d9fb14aa04befd076183284bc82c3819478da5f94  FILE2.TXT\n",
         "FILE1.TXT"},
    };
    for (const Rar2Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        scratch.CreateFolder("DATA");
        std::vector<std::string> copied;
        for (const std::string& volume : c.volumes) {
            scratch.CopyIn(c.folder + "\\" + volume, "DATA\\" + volume);
            copied.push_back(scratch.Join("DATA\\" + volume));
        }
        const std::string name = c.volumes.front();
        const std::string target = scratch.Join("out");
        const Outcome outcome = Unpack(RarLine("DATA\\" + name, target), scratch.Join(""));
        const auto tree = FileTree(target);
        const int files = c.sums.empty() ? FileCount(Reference(scratch, copied, Tool::Unar))
                                         : static_cast<int>(std::count(c.sums.begin(), c.sums.end(), '\n'));
        ASSERT_GT(files, 0);
        if (c.notInstalled.empty()) {
            EXPECT_TRUE(BoxShows(outcome.box.text, InstalledText(files, name, target)));
            EXPECT_EQ(outcome.exitCode, 0u);
        } else {
            EXPECT_TRUE(BoxShows(outcome.box.text,
                                 name + " was not installed completely.\n\nNot installed:\n" + c.notInstalled +
                                     " uses RAR 1.5 compression, which this program cannot unpack.\n\n" +
                                     CountText(files, target)));
            EXPECT_EQ(outcome.exitCode, 1u);
        }
        if (c.sums.empty()) {
            // unar dates the files otherwise.
            ExpectSameTree(tree, FileTree(scratch.Join("reference")), false);
        } else {
            EXPECT_EQ(FileCount(tree), files);
            scratch.WriteFile("sums", c.sums);
            EXPECT_EQ(RunOnHost("cd " + Quoted(HostPath(target)) + " && sha256sum --quiet -c " +
                                Quoted(HostPath(scratch.Join("sums")))),
                      0);
        }
    }
}

// The ANSI file calls stop near 260 characters; the entries' paths need not.
TEST(Unpack, PathsLongerThanTheAnsiLimitAreWritten)
{
    Scratch scratch;
    const std::string folder(100, 'f');
    const std::string file = std::string(120, 'd') + ".txt";
    MakeZip(scratch, "LONG.ZIP", "deflated", {{folder + "/" + file, "deep"}});
    const std::string target = scratch.Join(std::string(100, 't'));
    ASSERT_GT(target.size() + folder.size() + file.size(), 300u);
    const Outcome outcome = Unpack(ZipLine("LONG.ZIP", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 0u) << outcome.box.text;
    const auto tree = FileTree(target);
    ASSERT_EQ(tree.size(), 2u);
    const std::wstring path =
        std::wstring(folder.begin(), folder.end()) + L"\\" + std::wstring(file.begin(), file.end());
    ASSERT_EQ(tree.count(path), 1u);
    EXPECT_EQ(tree.at(path).substr(0, 5), "deep@");
}

TEST(Unpack, OtherCommandLinesGetTheUsage)
{
    const std::string cases[] = {"unrar32.exe",
                                 "pkunzip.exe /?",
                                 "unace.exe --help",
                                 "unrar32.exe x \"A.RAR\" \"T\"",
                                 "pkunzip \"A.ZIP\" \"T\"",
                                 "unace.exe x \"A.ACE\" \"T\" -n"};
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        Scratch scratch;
        const Outcome outcome = Unpack(line, scratch.Join(""));
        EXPECT_EQ(outcome.box.text.rfind("Unpacks an archive into a folder", 0), 0u) << outcome.box.text;
        EXPECT_NE(outcome.box.text.find("    pkunzip /o \"ARCHIVE\" \"FOLDER\"\n"), std::string::npos);
        EXPECT_NE(outcome.box.text.find("a ZIP, RAR, ACE, 7z or CAB archive"), std::string::npos);
        EXPECT_EQ(outcome.exitCode, 2u);
    }
}

TEST(Unpack, MissingArchiveIsNamed)
{
    Scratch scratch;
    const Outcome outcome = Unpack(RarLine("..\\DATA\\GONE.RAR", scratch.Join("out")), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_NE(outcome.box.text.find("GONE.RAR could not be opened: "), std::string::npos) << outcome.box.text;
}

// The disk fills while a file is written: that file's old version stays, the one before it
// is complete, the unfinished one is removed.
TEST(Unpack, FullDiskKeepsTheOldFileAndRemovesTheUnfinishedOne)
{
    Scratch scratch;
    std::string noise;
    unsigned value = 12345;
    for (int i = 0; i < 400 * 1024; ++i) {
        value = value * 1103515245 + 12345;
        noise += static_cast<char>(value >> 23);
    }
    MakeZip(scratch, "BIG.ZIP", "deflated", {{"small.txt", std::string(20000, 's')}, {"big.bin", noise}});
    const std::string target = SmallDiskFolder() + "\\unpack";
    RemoveTree(target);
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    const std::string old = "the good old big.bin";
    std::string written = old;
    { // written beside the test's scratch files, then moved, as the user's own file would lie there
        scratch.WriteFile("old.bin", old);
        ASSERT_TRUE(CopyFileA(scratch.Join("old.bin").c_str(), (target + "\\big.bin").c_str(), FALSE));
    }

    const Outcome outcome = Unpack(ZipLine("BIG.ZIP", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_TRUE(BoxShows(outcome.box.text, "BIG.ZIP was not installed completely.\n\n" + target +
                                               "\\big.bin could not be written: Disk full.\n\n1 file installed in " +
                                               target + "."));
    EXPECT_EQ(ReadWholeFile(target + "\\big.bin"), old);
    EXPECT_EQ(ReadWholeFile(target + "\\small.txt"), std::string(20000, 's'));
    EXPECT_EQ(FolderEntries(target), (std::vector<std::string>{"big.bin", "small.txt"}));
    RemoveTree(target);
}

// Longer than the window's progress interval.
constexpr DWORD ProgressSettleMs = 200;

// The window while it works, then Cancel: the question stops the unpacking until it is
// answered; No goes on, Yes stops and removes the unfinished file.
TEST(Unpack, WindowShowsTheWorkAndCancelAsksFirst)
{
    Scratch scratch;
    // Zeros pack small and take long to write: seconds for the first question, which then
    // holds the unpacking for every look that follows.
    MakeZip(scratch, "HUGE.ZIP", "deflated", {{"first.txt", "first"}, {"huge.bin", "zeros:4000000000"}});
    scratch.CreateFolder("out");
    scratch.WriteFile("out\\huge.bin", "the good old huge.bin");
    const std::string target = scratch.Join("out");
    Process program(BinFolder() + "\\" + ZipLine("HUGE.ZIP", target), scratch.Join(""));

    const HWND form = WaitTopWindow(program.Id(), "TUnpackForm");
    ASSERT_TRUE(form);
    // Escape is Cancel.
    PostKey(form, VK_ESCAPE);
    HWND question = WaitMessageBox(program.Id());
    ASSERT_TRUE(question);
    const MessageBoxInfo asked = ReadMessageBox(question);
    EXPECT_EQ(asked.text, "Stop installing? The files installed so far stay.");
    EXPECT_EQ(asked.caption, "Installing HUGE.ZIP");
    EXPECT_EQ(asked.icon, BoxIcon::Question);
    EXPECT_EQ(asked.buttons, (std::vector<int>{IDYES, IDNO}));

    EXPECT_EQ(TextOf(form), "Installing HUGE.ZIP");
    EXPECT_EQ(TextOf(ChildNamed(form, "FolderLabel")), "Folder:");
    EXPECT_EQ(TextOf(ChildNamed(form, "Folder")), target);
    EXPECT_EQ(TextOf(ChildNamed(form, "FileLabel")), "File:");
    EXPECT_EQ(TextOf(ChildNamed(form, "Cancel")), "Cancel");
    const HWND bar = ChildNamed(form, "Progress");
    const HWND file = ChildNamed(form, "File");
    const auto position = [&] { return SendMessageA(bar, PBM_GETPOS, 0, 0); };
    const LRESULT first = position();

    // No goes on: the file being written and the bar move on.
    AnswerMessageBox(question, IDNO);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(file) == "huge.bin" && position() > first; }));

    // Enter presses Cancel, the default button; the work stands still while it asks.
    PostKey(form, VK_RETURN);
    question = WaitMessageBox(program.Id());
    ASSERT_TRUE(question);
    EXPECT_EQ(ReadMessageBox(question).text, "Stop installing? The files installed so far stay.");
    Sleep(ProgressSettleMs); // the last step before the pause reaches the bar
    const LRESULT paused = position();
    Sleep(300);
    EXPECT_EQ(position(), paused);
    // The question moved aside for a picture.
    SetWindowPos(question, nullptr, -4000, -4000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SaveWindowPicture(form, ScreenshotFolder() + "\\unpack-window.bmp");
    AnswerMessageBox(question, IDNO);

    // The close box asks too; Yes stops.
    PostClose(form);
    question = WaitMessageBox(program.Id());
    ASSERT_TRUE(question);
    EXPECT_EQ(ReadMessageBox(question).text, "Stop installing? The files installed so far stay.");
    AnswerMessageBox(question, IDYES);
    const HWND end = WaitMessageBox(program.Id());
    ASSERT_TRUE(end);
    const MessageBoxInfo outcome = ReadMessageBox(end);
    EXPECT_EQ(outcome.text, "Installing HUGE.ZIP was cancelled.\n\n1 file installed in " + target + ".");
    EXPECT_EQ(outcome.icon, BoxIcon::Error);
    AnswerMessageBox(end, IDOK);
    EXPECT_EQ(program.WaitExit(), 1u);
    EXPECT_EQ(ReadWholeFile(target + "\\huge.bin"), "the good old huge.bin");
    EXPECT_EQ(ReadWholeFile(target + "\\first.txt"), "first");
    EXPECT_FALSE(HasTemporaryFile(target));
}

} // namespace
} // namespace e2e
