/*
 * Derives each program's base folder, the extractor's data file and the editor's test-run command
 * line by string handling alone. TestRunCommandLine starts extract.lol with baseDir as its one
 * parameter, which is exactly what IsTestMode and the test-mode branch of ExtractorBaseDir
 * recognise, so the copy reads temp.tmp from the editor's folder.
 */
#include "LaunchRules.h"

#include "FileNames.h"
#include "WinPath.h"

namespace orbelin {

namespace {

void RemoveFromEndUntilBackslash(std::string& path)
{
    while (!path.empty() && path.back() != '\\')
        path.pop_back();
}

void RemoveTrailingBackslashes(std::string& path)
{
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
}

} // namespace

bool IsTestMode(const std::string& programPath, const std::vector<std::string>& params)
{
    return !programPath.empty() && (programPath.back() == 'L' || programPath.back() == 'l') && !params.empty();
}

std::string ExtractorBaseDir(const std::string& programPath, const std::string& currentDir,
                             const std::vector<std::string>& params)
{
    if (IsTestMode(programPath, params)) {
        // Only quotes at the two ends are stripped: a parameter "C:\G" in quotes gives C:\G.
        std::string folder = params.front();
        while (!folder.empty() && folder.back() == '"')
            folder.pop_back();
        while (!folder.empty() && folder.front() == '"')
            folder.erase(0, 1);
        return folder;
    }
    std::string path = programPath;
    if (!IsFullPath(path)) {
        std::string folder = currentDir;
        // E.g. currentDir "C:\Work\" and program path "x.exe" give "C:\Work\x.exe".
        RemoveFromEndUntilBackslash(folder);
        path = folder + path;
    }
    RemoveFromEndUntilBackslash(path);
    // E.g. "C:\G\extract.exe" becomes "C:\G\" and then "C:\G"; "C:\x.exe" ends as "C:".
    RemoveTrailingBackslashes(path);
    return path;
}

std::string ExtractorDataFile(const std::string& baseDir, bool testMode)
{
    return baseDir + "\\" + (testMode ? TestDataFile : DataFileName);
}

std::string EditorBaseDir(const std::string& programPath, const std::string& currentDir)
{
    std::string folder;
    const std::size_t last = programPath.find_last_of("\\:");
    if (last != std::string::npos) {
        // A colon, or a backslash right after a colon or another backslash, belongs to a root.
        const bool keepLast =
            programPath[last] == ':' || (last > 0 && (programPath[last - 1] == ':' || programPath[last - 1] == '\\'));
        // E.g. "C:\x.exe" keeps "C:\" (trimmed to "C:" below), "C:x.exe" keeps "C:", "D:\G\x.exe"
        // keeps "D:\G"; with neither separator the current folder is used.
        folder = programPath.substr(0, keepLast ? last + 1 : last);
    }
    if (folder.empty())
        folder = currentDir;
    RemoveTrailingBackslashes(folder);
    return folder;
}

std::string TestRunCommandLine(const std::string& baseDir)
{
    return "\"" + baseDir + "\\" + TestCopyFile + "\" \"" + baseDir + "\"";
}

} // namespace orbelin
