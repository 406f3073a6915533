#pragma once
// What Install starts: the target path and the unpacking program's command line.
#include <string>

namespace orbelin {

// openedFolder + "\" + folderName, with every run of backslashes and then every run
// of slashes shrunk to one character.
std::string InstallTargetPath(const std::string& openedFolder, const std::string& folderName);

// The command line for the compression type (compared whole, case-sensitively with
// "RAR", "ACE", "ZIP"); empty when the type selects no unpacking program.
std::string UnpackCommandLine(const std::string& compType, const std::string& compFile, const std::string& targetPath);

} // namespace orbelin
