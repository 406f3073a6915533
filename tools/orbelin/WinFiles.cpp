#include <windows.h>

#include "Files.h"
#include "LaunchRules.h"
#include "PlatformFiles.h"
#include "Process.h"

namespace {

bool IsRelative(const std::string& path)
{
    const bool fromRoot = !path.empty() && (path[0] == '\\' || path[0] == '/');
    const bool fromDrive = path.size() >= 2 && path[1] == ':';
    return !fromRoot && !fromDrive;
}

} // namespace

std::string PlatformFiles::Join(const std::string& folder, const std::string& name) const
{
    return folder + "\\" + name;
}

bool PlatformFiles::Exists(const std::string& path) { return winui::FileExists(path); }

void PlatformFiles::MakeCurrent(const std::string& folder) { winui::SetCurrentFolder(folder); }

int PlatformFiles::CreateFolder(const std::string& path) { return winui::CreateFolder(path); }

int PlatformFiles::RemoveFolder(const std::string& path) { return winui::RemoveFolder(path); }

int PlatformFiles::Delete(const std::string& path) { return winui::RemoveFile(path); }

int PlatformFiles::Copy(const std::string& from, const std::string& to, bool failIfExists)
{
    return winui::CopyFileTo(from, to, failIfExists ? winui::IfExists::Fail : winui::IfExists::Overwrite);
}

int PlatformFiles::Rename(const std::string& from, const std::string& to) { return winui::RenameFile(from, to); }

bool IsFolder(const std::string& path) { return winui::FolderExists(path); }

// The rule by which the editor finds its companion files beside it.
std::string ProgramFolder() { return orbelin::EditorBaseDir(winui::ProgramPath(), winui::CurrentFolder()); }

std::string FullPath(const std::string& path) { return IsRelative(path) ? winui::FullPath(path) : path; }
