#pragma once
// Files and folders, one thin function over Win32 each. Those that return an int give 0
// on success and the system error code otherwise; the callers decide which failures count.
#include <string>

namespace os {

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// True when the file opens for reading, as a picture is loaded.
bool CanOpenFile(const std::string& path);
enum class IfExists { Fail, Overwrite };
int CopyFileTo(const std::string& from, const std::string& to, IfExists ifExists);
int RemoveFile(const std::string& path);
int RenameFile(const std::string& from, const std::string& to);
// Puts from in the place of to, replacing a file there; the replacement is whole or none.
int ReplaceFileWith(const std::string& from, const std::string& to);

// Both paths name one existing file or folder: the same volume serial number and file index.
bool SameFile(const std::string& a, const std::string& b);

// 0 when the folder was created, otherwise the system error code (183: already there).
int CreateFolder(const std::string& path);
// Only an empty folder is removed.
int RemoveFolder(const std::string& path);
std::string CurrentFolder();
// Throws orbelin::IoError with the system code when the folder cannot be made current.
void SetCurrentFolder(const std::string& path);
// The full form of a path, relative names taken from the current folder.
std::string FullPath(const std::string& path);

} // namespace os
