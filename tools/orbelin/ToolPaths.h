#pragma once
// Where the tool finds its files: beside itself, and from the current folder.
#include <string>

// The folder of the running program, where the tool looks for extract.exe by default.
std::string ProgramFolder();

// A relative path made full from the current folder; a path from a root (or a drive)
// stays as written, since the export searches the project's paths for it as text.
std::string FullPath(const std::string& path);
