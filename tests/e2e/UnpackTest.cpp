// The unpacking program (unrar32.exe, unace.exe, pkunzip.exe) under Wine: started with the
// extractor's command lines, its window and boxes read and answered from outside, the
// files it writes compared with what bsdtar unpacks from the same archive.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "MakeZip.h"
#include "Scratch.h"
#include "Screen.h"

namespace e2e {
namespace {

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

// What bsdtar (libarchive's own tool, natively) unpacks from the archive.
std::map<std::wstring, std::string> Reference(const Scratch& scratch, const std::string& archive)
{
    const std::string into = scratch.Join("reference");
    EXPECT_EQ(RunOnHost("mkdir -p " + Quoted(HostPath(into)) + " && bsdtar -xf " +
                        Quoted(HostPath(scratch.Join(archive))) + " -C " + Quoted(HostPath(into))),
              0);
    return FileTree(into);
}

bool HasTemporaryFile(const std::string& folder)
{
    for (const auto& [name, content] : FileTree(folder))
        if (name.find(L"~unpack") != std::wstring::npos)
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

TEST(Unpack, EachFormatIsUnpackedAsBsdtarUnpacksIt)
{
    struct FormatCase {
        std::string label;
        std::string archive;   // in ArchiveFolder(), or made here when empty
        std::string zipMethod; // for a ZIP made here
        std::string (*line)(const std::string&, const std::string&);
    };
    const FormatCase cases[] = {
        {"ZIP deflated", "", "deflated", ZipLine},
        {"ZIP stored", "", "stored", ZipLine},
        {"RAR 4", "test_read_format_rar_windows.rar", "", RarLine},
        {"RAR 5 compressed", "test_read_format_rar5_compressed.rar", "", RarLine},
        {"RAR 5 stored", "test_read_format_rar5_stored.rar", "", RarLine},
        // The content decides, not the program's name.
        {"7z stored", "test_read_format_7zip_copy.7z", "", AceLine},
        {"7z deflate", "test_read_format_7zip_deflate.7z", "", ZipLine},
        {"CAB", "test_read_format_cab_1.cab", "", RarLine},
        {"ZIP named .RAR", "", "deflated", RarLine},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        scratch.CreateFolder("DATA");
        scratch.CreateFolder("AUTORUN");
        const std::string extension = !c.archive.empty() ? c.archive.substr(c.archive.rfind('.'))
                                      : c.line == RarLine                ? ".RAR"
                                                                         : ".ZIP";
        const std::string name = "GAME" + extension;
        if (c.archive.empty())
            MakeZip(scratch, "DATA\\" + name, c.zipMethod, SampleEntries());
        else
            scratch.CopyIn(ArchiveFolder() + "\\" + c.archive, "DATA\\" + name);
        const auto reference = Reference(scratch, "DATA\\" + name);
        ASSERT_FALSE(reference.empty());

        // A relative archive as the exported CD names it, a target two levels of which are missing.
        const std::string target = scratch.Join("Games\\Game 1");
        const Outcome outcome = Unpack(c.line("..\\DATA\\" + name, target), scratch.Join("AUTORUN"));
        int files = 0;
        for (const auto& [path, content] : reference)
            files += content != "<folder>";
        EXPECT_EQ(outcome.box.text, std::to_string(files) + (files == 1 ? " file of " : " files of ") + name +
                                        " installed in " + target + ".");
        EXPECT_EQ(outcome.box.caption, "Installing " + name);
        EXPECT_EQ(outcome.box.icon, BoxIcon::Information);
        EXPECT_EQ(outcome.exitCode, 0u);
        EXPECT_EQ(FileTree(target), reference); // names, bytes, times, folders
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
    // root of the current drive, the drive A:, the console, a stream of a file. (The ZIP
    // reader shows a name's backslashes as slashes.)
    MakeZip(scratch, "work\\EVIL.ZIP", "stored",
            {{"../x", "up"}, {"C:\\x", "drive"}, {"\\x", "root"}, {"a:b", "drive a:"}, {"CON", "device"},
             {"notes.txt:hidden", "stream"}, {"good.txt", "kept"}});
    const std::string target = scratch.Join("work\\out");
    const Outcome outcome = Unpack(RarLine("EVIL.ZIP", target), scratch.Join("work"));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.box.icon, BoxIcon::Error);
    EXPECT_EQ(outcome.box.text, "EVIL.ZIP was not installed completely.\n\nNot installed:\n"
                                "../x: it would be written outside the folder.\n"
                                "C:/x: it would be written outside the folder.\n"
                                "/x: it would be written outside the folder.\n"
                                "a:b: it would be written outside the folder.\n"
                                "CON: it is the name of a device.\n"
                                "notes.txt:hidden: it names a data stream of another file.\n\n"
                                "1 file installed in " + target + ".");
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
        EXPECT_EQ(outcome.box.text.rfind(name + " was not installed completely.\n\nThe archive is damaged: " +
                                             c.entry + " in " + name + " could not be read (",
                                         0),
                  0u)
            << outcome.box.text;
        EXPECT_EQ(ReadWholeFile(scratch.Join("out\\test.txt")), "the good old file");
        EXPECT_EQ(FolderEntries(scratch.Join("out")), std::vector<std::string>{"test.txt"});
    }
}

TEST(Unpack, TruncatedArchiveWritesNoPartOfTheCutFile)
{
    struct TruncatedCase {
        std::string label;
        std::string archive;
        std::string cutFile;
    };
    const TruncatedCase cases[] = {
        {"RAR 5", "test_read_format_rar5_compressed.rar", "test.bin"},
        {"ZIP", "", "big.txt"},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.label);
        Scratch scratch;
        if (c.archive.empty()) {
            std::string text;
            for (int i = 0; i < 20000; ++i)
                text += std::to_string(i * 7919 % 10007) + " ";
            MakeZip(scratch, "CUT.ARC", "deflated", {{"first.txt", "whole"}, {"big.txt", text}});
        } else {
            scratch.CopyIn(ArchiveFolder() + "\\" + c.archive, "CUT.ARC");
        }
        const std::string bytes = ReadWholeFile(scratch.Join("CUT.ARC"));
        scratch.WriteFile("CUT.ARC", bytes.substr(0, bytes.size() * 2 / 3));

        const Outcome outcome = Unpack(RarLine("CUT.ARC", scratch.Join("out")), scratch.Join(""));
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(outcome.box.icon, BoxIcon::Error);
        EXPECT_NE(outcome.box.text.find("damaged"), std::string::npos) << outcome.box.text;
        EXPECT_FALSE(FileExists(scratch.Join("out\\" + c.cutFile)));
        EXPECT_FALSE(HasTemporaryFile(scratch.Join("out")));
    }
}

TEST(Unpack, EncryptedEntriesAreNamedAndNotWritten)
{
    Scratch scratch;
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_encryption_data.rar", "SECRET.RAR");
    const std::string target = scratch.Join("out");
    const Outcome outcome = Unpack(RarLine("SECRET.RAR", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.box.text, "SECRET.RAR was not installed completely.\n\n"
                                "SECRET.RAR is password-protected: this program cannot unpack its protected files.\n\n"
                                "Not installed:\nfoo.txt: it is password-protected.\nbar.txt: it is password-protected.\n\n"
                                "0 files installed in " + target + ".");
    EXPECT_TRUE(FolderEntries(target).empty());
}

TEST(Unpack, ArchiveWithEncryptedListIsNamedAsPasswordProtected)
{
    Scratch scratch;
    scratch.CopyIn(ArchiveFolder() + "\\test_read_format_rar_encryption_header.rar", "SECRET.RAR");
    const std::string target = scratch.Join("out");
    const Outcome outcome = Unpack(RarLine("SECRET.RAR", target), scratch.Join(""));
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.box.text, "SECRET.RAR was not installed completely.\n\n"
                                "SECRET.RAR is password-protected: this program cannot unpack its protected files.\n\n"
                                "0 files installed in " + target + ".");
    EXPECT_TRUE(FolderEntries(target).empty());
}

TEST(Unpack, AceArchiveIsNamedAsOneItCannotUnpack)
{
    Scratch scratch;
    // An ACE archive's main header: CRC, size, type, flags, then its signature.
    scratch.WriteFile("GAME.ACE", std::string("\x5e\x8a\x31\x00\x00\x00\x90**ACE**\x14\x14\x02\x00", 18) +
                                      std::string(100, '\x01'));
    Process program(BinFolder() + "\\" + AceLine("GAME.ACE", scratch.Join("Game")), scratch.Join(""));
    const HWND box = WaitMessageBox(program.Id());
    ASSERT_TRUE(box);
    const MessageBoxInfo info = ReadMessageBox(box);
    EXPECT_EQ(info.text, "GAME.ACE is an ACE archive, which this program cannot unpack.");
    EXPECT_EQ(info.caption, "Installing GAME.ACE");
    EXPECT_EQ(info.icon, BoxIcon::Error);
    EXPECT_TRUE(TopWindows(program.Id(), "TUnpackForm").empty());
    AnswerMessageBox(box, IDOK);
    EXPECT_EQ(program.WaitExit(), 1u);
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
    const std::wstring path = std::wstring(folder.begin(), folder.end()) + L"\\" + std::wstring(file.begin(), file.end());
    ASSERT_EQ(tree.count(path), 1u);
    EXPECT_EQ(tree.at(path).substr(0, 5), "deep@");
}

TEST(Unpack, OtherCommandLinesGetTheUsage)
{
    const std::string cases[] = {"unrar32.exe", "pkunzip.exe /?", "unace.exe --help", "unrar32.exe x \"A.RAR\" \"T\"",
                                 "pkunzip \"A.ZIP\" \"T\"", "unace.exe x \"A.ACE\" \"T\" -n"};
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        Scratch scratch;
        const Outcome outcome = Unpack(line, scratch.Join(""));
        EXPECT_EQ(outcome.box.text.rfind("Unpacks an archive into a folder", 0), 0u) << outcome.box.text;
        EXPECT_NE(outcome.box.text.find("    pkunzip /o \"ARCHIVE\" \"FOLDER\"\n"), std::string::npos);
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
    EXPECT_EQ(outcome.box.text, "BIG.ZIP was not installed completely.\n\n" + target +
                                    "\\big.bin could not be written: Disk full.\n\n1 file installed in " + target + ".");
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
