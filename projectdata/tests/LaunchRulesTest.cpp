/*
 * Checks how the extractor and the editor find the folder they work from. For the extractor, that
 * means whether it runs in test mode, which folder it takes and which data file it reads there.
 * The editor's folder comes from its own path and the current folder.
 */
#include <gtest/gtest.h>

#include "LaunchRules.h"

using namespace orbelin;

using Params = std::vector<std::string>;

TEST(ExtractorLaunch, BaseDirTestModeAndDataFile)
{
    // The program path and current folder as the process sees them, its parameters, and the
    // expected test mode, folder and data file.
    struct LaunchCase {
        std::string programPath;
        std::string currentDir;
        Params params;
        bool testMode;
        std::string baseDir;
        std::string dataFile;
    };
    // Test mode needs both a .lol name, in any letter case, and a parameter. The first parameter
    // is then the folder, with its surrounding doubled quotes removed and any trailing backslash
    // kept, and the data file is temp.tmp. Otherwise the folder is the program's own without its
    // last backslash, and the data file is extract.dat.
    const LaunchCase cases[] = {
        {"D:\\AUTORUN\\AUTORUN.EXE", "C:\\", {}, false, "D:\\AUTORUN", "D:\\AUTORUN\\extract.dat"},
        {"D:\\extract.exe", "C:\\", {}, false, "D:", "D:\\extract.dat"},
        {"C:\\Tools\\extract.lol", "C:\\", {"C:\\Tools"}, true, "C:\\Tools", "C:\\Tools\\temp.tmp"},
        {"C:\\Tools\\extract.lol", "C:\\", {}, false, "C:\\Tools", "C:\\Tools\\extract.dat"},
        {"C:\\Tools\\EXTRACT.LOL", "C:\\", {"C:\\Tools"}, true, "C:\\Tools", "C:\\Tools\\temp.tmp"},
        {"C:\\Tools\\extract.exe", "C:\\", {"C:\\Other"}, false, "C:\\Tools", "C:\\Tools\\extract.dat"},
        {"C:\\Tools\\extract.lol", "C:\\", {"C:\\Data\\", "more"}, true, "C:\\Data\\", "C:\\Data\\\\temp.tmp"},
        {"C:\\Tools\\extract.lol", "C:\\", {"C:\\My Data"}, true, "C:\\My Data", "C:\\My Data\\temp.tmp"},
        {"C:\\Tools\\extract.lol", "C:\\", {"\"\"rel\\dir\"\""}, true, "rel\\dir", "rel\\dir\\temp.tmp"},
        {"C:\\Tools\\extract.lol", "C:\\", {"\"\""}, true, "", "\\temp.tmp"},
        {"C:\\Tools\\\\extract.exe", "C:\\", {}, false, "C:\\Tools", "C:\\Tools\\extract.dat"},
        // A path without drive is relative: the current folder loses its last part first.
        {"Tools\\extract.exe", "C:\\Work\\Sub", {}, false, "C:\\Work\\Tools", "C:\\Work\\Tools\\extract.dat"},
        {"Tools\\extract.exe", "C:\\", {}, false, "C:\\Tools", "C:\\Tools\\extract.dat"},
        // A network path is a full path.
        {"\\\\server\\share\\autorun\\autorun.exe",
         "C:\\Work",
         {},
         false,
         "\\\\server\\share\\autorun",
         "\\\\server\\share\\autorun\\extract.dat"},
        {"\\\\server\\share\\x\\extract.lol",
         "C:\\Work",
         {"\\\\server\\share\\x"},
         true,
         "\\\\server\\share\\x",
         "\\\\server\\share\\x\\temp.tmp"},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.programPath + " " + (c.params.empty() ? "" : c.params.front()));
        EXPECT_EQ(IsTestMode(c.programPath, c.params), c.testMode);
        const std::string baseDir = ExtractorBaseDir(c.programPath, c.currentDir, c.params);
        EXPECT_EQ(baseDir, c.baseDir);
        EXPECT_EQ(ExtractorDataFile(baseDir, c.testMode), c.dataFile);
    }
}

TEST(EditorLaunch, BaseDirIsTheProgramsFolder)
{
    struct EditorCase {
        std::string programPath;
        std::string currentDir;
        std::string baseDir;
    };
    // Unlike the extractor, a bare program name takes the current folder as it is, losing only a
    // trailing backslash. A drive-relative C:editor.exe gives C:, and a network folder keeps both
    // leading backslashes.
    const EditorCase cases[] = {
        {"C:\\Tools\\editor.exe", "D:\\Work", "C:\\Tools"},
        {"C:\\editor.exe", "D:\\Work", "C:"},
        {"C:editor.exe", "D:\\Work", "C:"},
        {"C:\\Tools\\\\editor.exe", "D:\\Work", "C:\\Tools"},
        {"\\\\server\\share\\editor.exe", "D:\\Work", "\\\\server\\share"},
        {"editor.exe", "D:\\Work", "D:\\Work"},
        {"editor.exe", "D:\\", "D:"},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.programPath);
        EXPECT_EQ(EditorBaseDir(c.programPath, c.currentDir), c.baseDir);
    }
}
