/*
 * Gives the Windows side of PlatformFiles and of the tool's path helpers, mostly as thin calls
 * into winui whose int result is an error code, 0 meaning success. Copy does more than the others.
 * It copies to a free name beside the target and only then renames or replaces. The target is
 * therefore either left alone or replaced whole.
 */
#include <windows.h>

#include "Files.h"
#include "IoError.h"
#include "LaunchRules.h"
#include "PlatformFiles.h"
#include "Process.h"
#include "WriteReplacing.h"

namespace {

bool IsRelative(const std::string& path)
{
    // Both separators count, so "\dir" and "/dir" start from a root; a colon as second character,
    // as in "C:x", marks a drive even without a slash, and such paths stay as written.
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
    // Copying a file onto itself returns success without touching it.
    if (SameFile(from, to))
        return 0;
    std::string newFile;
    try {
        newFile = orbelin::FreeNameBeside(*this, to);
    } catch (const orbelin::IoError& e) {
        // The IoError's code is returned like any other failure of this int-returning call.
        return e.code();
    }
    int code = winui::CopyFileTo(from, newFile, winui::IfExists::Fail);
    if (code == 0) // a plain rename refuses a file in the way, as a copy that fails if one exists
        code = failIfExists ? winui::RenameFile(newFile, to) : winui::ReplaceFileWith(newFile, to);
    // The copy beside the target is removed on any failure of the copy, rename or replace, so no
    // stray file is left.
    if (code)
        winui::RemoveFile(newFile);
    return code;
}

int PlatformFiles::Rename(const std::string& from, const std::string& to) { return winui::RenameFile(from, to); }

int PlatformFiles::Replace(const std::string& from, const std::string& to) { return winui::ReplaceFileWith(from, to); }

// The ANSI file calls take MAX_PATH characters with the terminating zero.
std::size_t PlatformFiles::LongestPath() const { return MAX_PATH - 1; }

bool PlatformFiles::IsFolder(const std::string& path) { return winui::FolderExists(path); }

bool PlatformFiles::SameFile(const std::string& a, const std::string& b) { return winui::SameFile(a, b); }

// The rule by which the editor finds its companion files beside it.
std::string ProgramFolder() { return orbelin::EditorBaseDir(winui::ProgramPath(), winui::CurrentFolder()); }

// Only relative paths go through winui::FullPath; rooted and drive paths are returned as written.
std::string FullPath(const std::string& path) { return IsRelative(path) ? winui::FullPath(path) : path; }
