/*
 * Checks the string rules used when a project is written to a CD folder. They turn the root the
 * user shows into a folder and an upper-case match key, and make a path or command inside that
 * root relative to it. They also rewrite each exported value by its kind and word the
 * missing-files message. Each test runs a table of cases under SCOPED_TRACE, so a failure names
 * its input. CdRootKey is given what CdRootFolder returns, so the key checks depend on both, in
 * that order.
 */
#include <gtest/gtest.h>

#include "CdLayout.h"

using namespace orbelin;

TEST(CdRoot, FolderLosesOneTrailingBackslashAndKeyIsUpperCased)
{
    // One root as the user shows it, the folder it yields, and the key of that folder. For
    // example, D:\MyCD followed by two backslashes loses only one of them and keys as D:\MYCD\.
    struct RootCase {
        std::string shown;
        std::string folder;
        std::string key;
    };
    const RootCase cases[] = {
        {"D:\\", "D:", "D:"},
        {"e:\\", "e:", "E:"},
        {"D:\\MyCD", "D:\\MyCD", "D:\\MYCD"},
        {"D:\\MyCD\\", "D:\\MyCD", "D:\\MYCD"},
        {"D:\\MyCD\\\\", "D:\\MyCD\\", "D:\\MYCD\\"},
        {"\\\\server\\share\\cd", "\\\\server\\share\\cd", "\\\\SERVER\\SHARE\\CD"},
        {"c:\\Sp\xe4ter z", "c:\\Sp\xe4ter z", "C:\\SP\xe4TER Z"}, // only a-z change
        {"\\", "", ""},
        {"", "", ""},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(CdRootFolder(c.shown), c.folder);
        // The key is built from the folder, not from the shown text. So a root of a lone backslash
        // gives an empty folder and an empty key, and the byte 0xE4 stays as it is because only
        // a-z are upper-cased.
        EXPECT_EQ(CdRootKey(CdRootFolder(c.shown)), c.key);
    }
}

TEST(MakeCdRelative, RewritesPathsInsideTheRootOnly)
{
    // A path or command, the upper-case key of a root, and what MakeCdRelative returns. It is
    // nullopt when the root never occurs where a folder name ends. Otherwise it is the whole text
    // upper-cased, with each match replaced by .. and the backslash runs after it collapsed.
    struct RelativeCase {
        std::string path;
        std::string key;
        std::optional<std::string> relative;
    };
    const RelativeCase cases[] = {
        {"d:\\MyCD\\Data\\Game.rar", "D:\\MYCD", "..\\DATA\\GAME.RAR"},
        {"E:\\Setup.exe /s", "E:", "..\\SETUP.EXE /S"},
        {"E:\\Games\\Game.rar", "E:", "..\\GAMES\\GAME.RAR"},
        {"D:\\MyCD", "D:\\MYCD", "..\\"},
        {"D:\\MyCD\\\\Data\\\\\\x.rar", "D:\\MYCD", "..\\DATA\\X.RAR"},
        {"\"D:\\MyCD\\Setup.exe\" /s", "D:\\MYCD", "\"..\\SETUP.EXE\" /S"},
        {"\"D:\\MyCD\" /s", "D:\\MYCD", "\"..\\\" /S"},
        {"D:\\MyCD /s", "D:\\MYCD", "..\\ /S"},
        {"C:\\Tools\\run.exe D:\\MyCD\\x.txt", "D:\\MYCD", "C:\\TOOLS\\RUN.EXE ..\\X.TXT"},
        {"d:\\sp\xe4t\\x", "D:\\SP\xe4T", "..\\X"},
        // The root counts only where a folder name ends.
        {"D:\\MyCD2\\x.rar", "D:\\MYCD", std::nullopt},
        {"D:\\MyCDs", "D:\\MYCD", std::nullopt},
        {"E:x.rar", "E:", std::nullopt},
        {"D:\\MyCD2\\D:\\MyCD\\x", "D:\\MYCD", "D:\\MYCD2\\..\\X"},
        {"C:\\Archives\\Game.rar", "D:\\MYCD", std::nullopt},
        {"D:\\Sp\xc4T\\x", "D:\\SP\xe4T", std::nullopt}, // upper-casing is ASCII only
        {"Data\\Game.rar", "D:\\MYCD", std::nullopt},
        {"", "D:\\MYCD", std::nullopt},
        {"D:\\MyCD\\x", "", std::nullopt},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.path + " in " + c.key);
        EXPECT_EQ(MakeCdRelative(c.path, c.key), c.relative);
    }
}

TEST(RewriteExportValue, DecidesEachValueByItsKindAndPlace)
{
    // One value of a kind, with the text the rewrite gives, whether askFirst is set, and for an
    // icon the upper-cased iconSource.
    struct ValueCase {
        const char* name;
        RewriteKind kind;
        std::string value;
        std::string text;
        bool askFirst;
        std::string iconSource;
    };
    // Every case is rewritten against this one key, the key CdRootKey gives for D:\MyCD.
    const std::string key = "D:\\MYCD";
    const RewriteKind Archive = RewriteKind::Archive, Icon = RewriteKind::Icon, Command = RewriteKind::Command;
    // Archives and commands inside the root become relative. Outside it they stay unchanged, with
    // askFirst set only when they begin with a drive path; a quoted one does not. Relative,
    // network, empty or one-character values stay unchanged without askFirst. An icon outside the
    // root becomes its upper-cased file name, taken after the last slash, backslash or drive
    // colon, with the whole value upper-cased as iconSource.
    const ValueCase cases[] = {
        {"archive inside", Archive, "d:\\MyCD\\Data\\Game.rar", "..\\DATA\\GAME.RAR", false, ""},
        {"archive on another drive", Archive, "C:\\Archives\\Game.rar", "C:\\Archives\\Game.rar", true, ""},
        {"archive beside the root", Archive, "D:\\MyCD2\\x.rar", "D:\\MyCD2\\x.rar", true, ""},
        {"archive relative", Archive, "Data\\Game.rar", "Data\\Game.rar", false, ""},
        {"archive on the network", Archive, "\\\\Server\\Share\\Game.rar", "\\\\Server\\Share\\Game.rar", false, ""},
        {"archive empty", Archive, "", "", false, ""},
        {"archive of one character", Archive, "x", "x", false, ""},
        {"command inside", Command, "D:\\MyCD\\Setup.exe /s", "..\\SETUP.EXE /S", false, ""},
        {"command on another drive", Command, "c:\\setup.exe /s", "c:\\setup.exe /s", true, ""},
        {"command quoted on a drive", Command, "\"C:\\Setup.exe\"", "\"C:\\Setup.exe\"", false, ""},
        {"command empty", Command, "", "", false, ""},
        {"icon inside", Icon, "D:\\MyCD\\Icons\\Tab.ico", "..\\ICONS\\TAB.ICO", false, ""},
        {"icon on another drive", Icon, "C:\\Icons\\Disk.ico", "DISK.ICO", false, "C:\\ICONS\\DISK.ICO"},
        {"icon beside the root", Icon, "D:\\MyCD2\\Tab.ico", "TAB.ICO", false, "D:\\MYCD2\\TAB.ICO"},
        {"icon relative", Icon, "icons\\Rel.ico", "REL.ICO", false, "ICONS\\REL.ICO"},
        {"icon bare name", Icon, "Disk.ico", "DISK.ICO", false, "DISK.ICO"},
        {"icon on the network", Icon, "\\\\Server\\Icons\\Net.ico", "NET.ICO", false, "\\\\SERVER\\ICONS\\NET.ICO"},
        // NAME is the file name as Windows reads the path, never a way out of the folder.
        {"icon with slashes", Icon, "C:/Icons/../../Disk.ico", "DISK.ICO", false, "C:/ICONS/../../DISK.ICO"},
        {"icon drive-relative", Icon, "C:Disk.ico", "DISK.ICO", false, "C:DISK.ICO"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportValue out = RewriteExportValue(c.kind, c.value, key);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.askFirst, c.askFirst);
        EXPECT_EQ(out.iconSource, c.iconSource);
    }
}

TEST(MissingFilesMessage, NamesEachFileOnALineOfItsOwn)
{
    // Two paths are given. The first must sit between newlines, and the last must end the message
    // with no newline after it.
    const std::string message = MissingFilesMessage({"D:\\CD\\autorun\\unace.exe", "D:\\CD\\autorun\\DISK.ICO"});
    EXPECT_NE(message.find("could not be copied"), std::string::npos) << message;
    EXPECT_NE(message.find("\nD:\\CD\\autorun\\unace.exe\n"), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("\nD:\\CD\\autorun\\DISK.ICO")) << message;
}
