/*
 * Checks the Windows path helpers case by case: ASCII-only case mapping and comparison, collapsing
 * runs of one separator, file name, extension and root length, the drive, full and relative tests,
 * and the two resolvers. Each table row pairs a rule name with the function under test, so one
 * loop runs several functions and its failure message names the rule and the input. ResolvePath
 * works from a root and a folder and never climbs above the root. ResolveFrom only joins a path to
 * a folder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WinPath.h"

using namespace orbelin;

namespace {

// One string-to-string rule. apply is a std::function, so helpers with other result types can be
// wrapped to give text, as RootLength is below.
struct TextCase {
    const char* rule;
    std::function<std::string(const std::string&)> apply;
    std::string input;
    std::string expected;
};

// One yes/no rule applied to a path and compared with expected.
struct TruthCase {
    const char* rule;
    std::function<bool(const std::string&)> test;
    std::string path;
    bool expected;
};

// Used as a prefix, so that each case shows only the ASCII letter after it changing case.
const std::string Accented = "\xE9\xC9"; // code page bytes keep their case

} // namespace

TEST(WinPath, TextRules)
{
    const auto upper = [](const std::string& s) { return AsciiUpper(s); };
    const auto lower = [](const std::string& s) { return AsciiLower(s); };
    const auto backslashes = [](const std::string& s) { return CollapseRuns(s, '\\'); };
    const auto slashes = [](const std::string& s) { return CollapseRuns(s, '/'); };
    // RootLength counts bytes, including a trailing separator. For \\server\share\dir that is 2 +
    // 6 + 1 + 5 + 1 = 15. A path rooted only by a backslash has a root of 0.
    const auto root = [](const std::string& s) { return std::to_string(RootLength(s)); };
    // "@[`{" are the bytes just outside A-Z and a-z, so they must stay as they are. CollapseRuns
    // knows only its one character: the leading UNC pair collapses too, and slashes pass through
    // when backslashes are collapsed.
    const TextCase cases[] = {
        {"upper", upper, "d:\\MyCd\\game.rar", "D:\\MYCD\\GAME.RAR"},
        {"upper", upper, Accented + "z", Accented + "Z"},
        {"upper", upper, "@[`{", "@[`{"},
        {"lower", lower, "PIC.JPEG", "pic.jpeg"},
        {"lower", lower, Accented + "Z", Accented + "z"},
        {"collapse", backslashes, "C:\\\\Games\\\\\\x", "C:\\Games\\x"},
        {"collapse", backslashes, "\\\\server\\share", "\\server\\share"},
        {"collapse", backslashes, "a//b", "a//b"},
        {"collapse", slashes, "a//b///c", "a/b/c"},
        {"file name", FileNameOf, "D:\\A\\game.rar", "game.rar"},
        {"file name", FileNameOf, "D:icon.ico", "icon.ico"},
        {"file name", FileNameOf, "a/b\\c/d.ico", "d.ico"},
        {"file name", FileNameOf, "name", "name"},
        {"file name", FileNameOf, "D:\\A\\", ""},
        {"extension", ExtensionOf, "D:\\pics\\logo.JPEG", ".JPEG"},
        {"extension", ExtensionOf, "D:\\pics.old\\logo", ""},
        {"extension", ExtensionOf, "archive.tar.gz", ".gz"},
        {"extension", ExtensionOf, "dot.", "."},
        {"root", root, "C:\\Games", "3"},
        {"root", root, "C:", "2"},
        {"root", root, "C:Games", "2"},
        {"root", root, "\\\\server\\share\\dir", "15"},
        {"root", root, "\\\\server\\share", "14"},
        {"root", root, "\\\\server", "8"},
        {"root", root, "\\dir", "0"},
        {"root", root, "dir\\x", "0"},
    };
    // Every case runs, even after one fails, because EXPECT_EQ records a failure and goes on.
    for (const TextCase& c : cases)
        EXPECT_EQ(c.apply(c.input), c.expected) << c.rule << " of " << c.input;
}

TEST(WinPath, PathKinds)
{
    // NamesDrive needs a letter and a colon at the very start. IsFullPath accepts a drive with or
    // without a separator, or a UNC pair. IsRelativePath is true for the empty string and for
    // "..", and false for a backslash-rooted, slash-rooted or drive-relative path.
    const TruthCase cases[] = {
        {"drive", NamesDrive, "C:\\x", true},
        {"drive", NamesDrive, "C:", true},
        {"drive", NamesDrive, "C", false},
        {"drive", NamesDrive, "\\\\server\\share", false},
        {"drive", NamesDrive, "..\\C:", false},
        {"full", IsFullPath, "C:\\x", true},
        {"full", IsFullPath, "c:x", true},
        {"full", IsFullPath, "\\\\server\\share", true},
        {"full", IsFullPath, "\\dir", false},
        {"full", IsFullPath, "dir", false},
        {"relative", IsRelativePath, "dir\\x", true},
        {"relative", IsRelativePath, "", true},
        {"relative", IsRelativePath, "..\\x", true},
        {"relative", IsRelativePath, "\\dir", false},
        {"relative", IsRelativePath, "/home/me", false},
        {"relative", IsRelativePath, "C:x", false},
    };
    for (const TruthCase& c : cases)
        EXPECT_EQ(c.test(c.path), c.expected) << c.rule << ": " << c.path;
}

TEST(WinPath, ResolvePathFindsThePathAsTheSystemOpensIt)
{
    struct ResolveCase {
        std::string root;
        std::string folder;
        std::string path;
        std::string resolved;
    };
    // A leading backslash resolves against the root, not the drive: D:\MyCD with \GAME.RAR gives
    // D:\MyCD\GAME.RAR. A full path is normalized on its own, so D:\MYCD2\..\X becomes D:\X.
    // C:x.rar is left for the system, and forward slashes are kept. With no root, the folder is
    // joined with a backslash, and a backslash-rooted path stays as it is.
    const ResolveCase cases[] = {
        {"D:\\MyCD", "D:\\MyCD\\autorun", "..\\DATA\\GAME.RAR", "D:\\MyCD\\DATA\\GAME.RAR"},
        {"D:\\MyCD", "D:\\MyCD\\autorun", "GAME.RAR", "D:\\MyCD\\autorun\\GAME.RAR"},
        {"D:\\MyCD", "D:\\MyCD\\autorun", "\\GAME.RAR", "D:\\MyCD\\GAME.RAR"},
        {"D:", "D:\\autorun", "\\GAME.RAR", "D:\\GAME.RAR"},
        {"D:", "D:\\autorun", "..\\..\\..\\GAME.RAR", "D:\\GAME.RAR"}, // no higher than the root
        {"D:\\MyCD", "D:\\MyCD\\autorun", "C:\\Archives\\.\\Game.rar", "C:\\Archives\\Game.rar"},
        {"D:\\MyCD", "D:\\MyCD\\autorun", "D:\\MYCD2\\..\\X", "D:\\X"},
        {"C:\\", "C:\\Ed", "\\\\Server\\Share\\..\\x.rar", "\\\\Server\\Share\\x.rar"},
        {"C:\\", "C:\\Ed", "sub\\\\x.rar", "C:\\Ed\\sub\\x.rar"},
        {"C:\\", "C:\\Ed\\", "x.rar", "C:\\Ed\\x.rar"},
        {"C:\\", "C:\\Ed", "C:x.rar", "C:x.rar"}, // from the drive's own current folder
        {"C:\\", "C:\\Ed", "C:/a/../x.rar", "C:/x.rar"},
        {"", "/home/me/cd/autorun", "..\\DATA\\GAME.RAR", "/home/me/cd\\DATA\\GAME.RAR"},
        {"", "/home/me", "\\x.rar", "\\x.rar"},
    };
    for (const ResolveCase& c : cases)
        EXPECT_EQ(ResolvePath(c.root, c.folder, c.path), c.resolved) << c.path << " from " << c.folder;
}

TEST(WinPath, ResolveFromTakesAnExplicitFolderForTheCurrentOne)
{
    struct FromCase {
        std::string folder;
        std::string path;
        std::string resolved;
    };
    // A backslash-rooted path takes the folder's drive or UNC share. A full path replaces the
    // folder. With a slash folder there is no root to take, so \disk.ico stays as it is.
    const FromCase cases[] = {
        {"C:\\Ed", "icons\\disk.ico", "C:\\Ed\\icons\\disk.ico"},
        {"C:\\", "disk.ico", "C:\\disk.ico"},
        {"C:\\Ed", "..\\disk.ico", "C:\\Ed\\..\\disk.ico"}, // the system takes ".." out
        {"C:\\Ed", "\\disk.ico", "C:\\disk.ico"},
        {"\\\\Server\\Share\\Ed", "\\disk.ico", "\\\\Server\\Share\\disk.ico"},
        {"C:\\Ed", "D:\\disk.ico", "D:\\disk.ico"},
        {"C:\\Ed", "\\\\Server\\Share\\disk.ico", "\\\\Server\\Share\\disk.ico"},
        {"/home/me", "icons\\disk.ico", "/home/me\\icons\\disk.ico"},
        {"/home/me", "\\disk.ico", "\\disk.ico"},
    };
    for (const FromCase& c : cases)
        EXPECT_EQ(ResolveFrom(c.folder, c.path), c.resolved) << c.path << " from " << c.folder;
}

TEST(WinPath, SameIgnoringAsciiCase)
{
    EXPECT_TRUE(SameIgnoringAsciiCase("Autorun.ICO", "AUTORUN.ico"));
    EXPECT_FALSE(SameIgnoringAsciiCase("autorun.ico", "autorun.ic"));
    EXPECT_FALSE(SameIgnoringAsciiCase("\xE9", "\xC9")); // not a-z: no case to ignore
    // '[' and '{' differ by 0x20 as a case pair does, yet they are not letters, so they must still
    // compare as different.
    EXPECT_FALSE(SameIgnoringAsciiCase("[", "{"));
}
