/*
 * Produces the two strings Install starts with: the folder a tab unpacks into, and the unpacking
 * command line built from the ArchiveType record of the tab's compression type.
 */
#include "InstallRules.h"

#include "ProjectData.h"
#include "WinPath.h"

namespace orbelin {

std::string InstallTargetPath(const std::string& openedFolder, const std::string& folderName)
{
    return CollapseRuns(CollapseRuns(openedFolder + "\\" + folderName, '\\'), '/');
}

std::string UnpackCommandLine(const std::string& compType, const std::string& compFile, const std::string& targetPath)
{
    const auto compression = CompressionOf(compType);
    if (!compression)
        return {};
    const ArchiveType& type = ArchiveTypeOf(*compression);
    // Appended piece by piece: the extractor carries this, and every temporary costs bytes.
    std::string line = type.command;
    // Two spaces separate the quoted archive from the quoted target, and type.after gets a leading
    // space only when it is non-empty, so a type with no trailing arguments ends at the closing
    // quote.
    for (const char* piece : {" ", type.before, " \"", compFile.c_str(), "\"  \"", targetPath.c_str(), "\"",
                              *type.after ? " " : "", type.after})
        line += piece;
    return line;
}

} // namespace orbelin
