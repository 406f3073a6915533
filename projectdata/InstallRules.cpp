#include "InstallRules.h"

#include "ProjectData.h"
#include "WinPath.h"

namespace orbelin {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

std::string InstallTargetPath(const std::string& openedFolder, const std::string& folderName)
{
    return CollapseRuns(CollapseRuns(openedFolder + "\\" + folderName, '\\'), '/');
}

std::string UnpackCommandLine(const std::string& compType, const std::string& compFile,
                              const std::string& targetPath)
{
    const std::string files = Quoted(compFile) + "  " + Quoted(targetPath);
    switch (CompressionOf(compType).value_or(Compression(-1))) {
    case Compression::Rar: return "unrar32.exe -y x " + files;
    case Compression::Ace: return "unace.exe x " + files + " -y";
    case Compression::Zip: return "pkunzip /o " + files;
    }
    return {};
}

} // namespace orbelin
