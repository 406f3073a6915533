#include "LaunchRules.h"

#include "FileNames.h"
#include "WinPath.h"

namespace orbelin {

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

// One item of the command line starting at `at`; `at` moves past it. An empty result
// means the command line holds no further item.
std::string NextCommandLineItem(const std::string& commandLine, std::size_t& at)
{
    const std::size_t end = commandLine.size();
    // Blanks, and empty quoted pairs with the blanks after them, lie between items.
    for (;;) {
        while (at < end && IsSeparator(commandLine[at]))
            ++at;
        if (commandLine.compare(at, 2, "\"\"") != 0)
            break;
        at += 2;
    }
    std::string item;
    while (at < end && !IsSeparator(commandLine[at])) {
        if (commandLine[at] == '"') {
            const std::size_t closing = commandLine.find('"', at + 1);
            const std::size_t runEnd = closing == std::string::npos ? end : closing;
            item.append(commandLine, at + 1, runEnd - at - 1);
            at = closing == std::string::npos ? end : closing + 1;
        } else {
            item.push_back(commandLine[at++]);
        }
    }
    return item;
}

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

std::vector<std::string> CommandLineParams(const std::string& commandLine)
{
    // The command line is a C string for the platform: nothing after a zero byte counts.
    const std::string text = commandLine.substr(0, commandLine.find('\0'));
    std::size_t at = 0;
    NextCommandLineItem(text, at); // the program name
    std::vector<std::string> params;
    for (std::string item = NextCommandLineItem(text, at); !item.empty(); item = NextCommandLineItem(text, at))
        params.push_back(item);
    return params;
}

bool IsTestMode(const std::string& programPath, const std::vector<std::string>& params)
{
    return !programPath.empty() && (programPath.back() == 'L' || programPath.back() == 'l') && !params.empty();
}

std::string ExtractorBaseDir(const std::string& programPath, const std::string& currentDir,
                             const std::vector<std::string>& params)
{
    if (IsTestMode(programPath, params)) {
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
        RemoveFromEndUntilBackslash(folder);
        path = folder + path;
    }
    RemoveFromEndUntilBackslash(path);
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
        const bool keepLast = programPath[last] == ':' ||
                                   (last > 0 && (programPath[last - 1] == ':' || programPath[last - 1] == '\\'));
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
