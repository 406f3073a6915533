#pragma once
// What an extra button starts: its command line is started whole, as the data file gives it,
// and the system finds the program file in it.
#include <string>
#include <vector>

namespace orbelin {

// The files that starting the command line whole (WinExec) tries, in the system's order: a
// quoted first item as it stands; else the text up to each blank in turn and then the whole
// text, so that "C:\My Docs\Read me.txt" reaches the file whose name has blanks. None for a
// command line of blanks only.
// NextCommandFile gives them one by one: at starts at 0, and false comes after the last;
// after each, the command's arguments start at `at` (or there are none, past the end).
bool NextCommandFile(const std::string& commandLine, std::size_t& at, std::string& file);
std::vector<std::string> CommandFiles(const std::string& commandLine);

// True when the file is named with a folder (relative or full), so that the system looks for
// it there only; a bare name is also searched in the system's folders and its search path.
bool NamesFolder(const std::string& file);

} // namespace orbelin
