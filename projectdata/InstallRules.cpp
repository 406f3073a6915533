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
    const auto compression = CompressionOf(compType);
    if (!compression)
        return {};
    const ArchiveType& type = ArchiveTypeOf(*compression);
    std::string line = std::string(type.command) + " " + type.before + " " + Quoted(compFile) + "  " + Quoted(targetPath);
    if (*type.after)
        line += std::string(" ") + type.after;
    return line;
}

} // namespace orbelin
