/*
 * Finds the running program's folder through /proc/self/exe and completes relative paths from the
 * current folder.
 */
#include <filesystem>

#include "ToolPaths.h"

std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string FullPath(const std::string& path)
{
    return path.starts_with('/') ? path : (std::filesystem::current_path() / path).string();
}
