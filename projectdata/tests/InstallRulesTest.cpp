/*
 * Checks the unpack command line built for each archive type and the folder an archive is unpacked
 * into.
 */
#include <gtest/gtest.h>

#include "InstallRules.h"

using namespace orbelin;

TEST(UnpackCommandLine, ExactForEachTypeAndNoneForOthers)
{
    // Type names match exactly: only upper-case RAR, ACE and ZIP give a command. Each command has
    // two spaces between archive and target, and ACE puts -y at the end. Anything else, including
    // a trailing space or a wrong letter case, gives an empty line.
    struct CommandCase {
        std::string compType;
        std::string commandLine;
    };
    const CommandCase cases[] = {
        {"RAR", "unrar32.exe -y x \"GAME1.RAR\"  \"C:\\Games\\Game 1\""},
        {"ACE", "unace.exe x \"GAME1.RAR\"  \"C:\\Games\\Game 1\" -y"},
        {"ZIP", "pkunzip /o \"GAME1.RAR\"  \"C:\\Games\\Game 1\""},
        {"rar", ""},
        {"Zip", ""},
        {"", ""},
        {"RARX", ""},
        {"RA", ""},
        {"RAR ", ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.compType);
        EXPECT_EQ(UnpackCommandLine(c.compType, "GAME1.RAR", "C:\\Games\\Game 1"), c.commandLine);
    }
}

TEST(InstallTargetPath, JoinsAndCollapsesSeparatorRuns)
{
    struct PathCase {
        std::string openedFolder;
        std::string folderName;
        std::string targetPath;
    };
    const PathCase cases[] = {
        {"C:\\Games", "Game1", "C:\\Games\\Game1"},
        {"C:\\", "Game1", "C:\\Game1"},
        {"C:\\Apps", "Game 1", "C:\\Apps\\Game 1"},
        {"C:\\Apps", "Sub\\\\Dir\\", "C:\\Apps\\Sub\\Dir\\"},
        {"C:\\a\\\\\\b", "x", "C:\\a\\b\\x"},
        {"C:\\a//b", "x//y", "C:\\a/b\\x/y"},
        {"C:\\a", "/", "C:\\a\\/"},
        {"\\\\server\\share", "Game1", "\\server\\share\\Game1"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.openedFolder + " + " + c.folderName);
        EXPECT_EQ(InstallTargetPath(c.openedFolder, c.folderName), c.targetPath);
    }
}
