#include "Files.h"
#include "LaunchRules.h"
#include "Process.h"
#include "ToolPaths.h"
#include "WinPath.h"

// The rule by which the editor finds its companion files beside it.
std::string ProgramFolder() { return orbelin::EditorBaseDir(os::ProgramPath(), os::CurrentFolder()); }

std::string FullPath(const std::string& path) { return orbelin::IsRelativePath(path) ? os::FullPath(path) : path; }
