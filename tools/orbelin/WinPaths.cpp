#include "Files.h"
#include "LaunchRules.h"
#include "PlatformFiles.h"
#include "Process.h"
#include "WinPath.h"

// The rule by which the editor finds its companion files beside it.
std::string ProgramFolder() { return orbelin::EditorBaseDir(winui::ProgramPath(), winui::CurrentFolder()); }

std::string FullPath(const std::string& path) { return orbelin::IsRelativePath(path) ? winui::FullPath(path) : path; }
