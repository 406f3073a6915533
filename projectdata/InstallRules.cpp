#include "InstallRules.h"

namespace orbelin {

namespace {

void CollapseRuns(std::string& text, char separator)
{
    const std::string pair(2, separator);
    for (auto at = text.find(pair); at != std::string::npos; at = text.find(pair, at))
        text.erase(at, 1);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

std::string InstallTargetPath(const std::string& openedFolder, const std::string& folderName)
{
    std::string path = openedFolder + "\\" + folderName;
    CollapseRuns(path, '\\');
    CollapseRuns(path, '/');
    return path;
}

std::string UnpackCommandLine(const std::string& compType, const std::string& compFile,
                              const std::string& targetPath)
{
    const std::string files = Quoted(compFile) + "  " + Quoted(targetPath);
    if (compType == "RAR")
        return "unrar32.exe -y x " + files;
    if (compType == "ACE")
        return "unace.exe x " + files + " -y";
    if (compType == "ZIP")
        return "pkunzip /o " + files;
    return {};
}

} // namespace orbelin
