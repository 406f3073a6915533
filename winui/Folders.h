#pragma once
// The current folder and folder creation, one thin function over Win32 each.
#include <string>

namespace winui {

std::string CurrentFolder();
// Throws orbelin::IoError with the system code when the folder cannot be made current.
void SetCurrentFolder(const std::string& path);
// 0 when the folder was created, otherwise the system error code (183: already there).
int CreateFolder(const std::string& path);
// The full form of a path, relative names taken from the current folder.
std::string FullPath(const std::string& path);

} // namespace winui
