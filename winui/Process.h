#pragma once
// The running program and the programs it starts.
#include <string>

namespace winui {

// The full path of the running program file (never cut, whatever its length).
std::string ProgramPath();
// The whole command line as the platform passed it.
std::string CommandLine();
// Starts a whole command line, shown normally, without waiting (WinExec); false when nothing
// started. A command line the platform cannot take starts nothing.
bool StartProgram(const std::string& commandLine);
// Opens the file with the shell's "open" verb, as a double click in Explorer does (a document
// with its program), in the folder given, without waiting; 0 when it opened, otherwise the
// system error code. The shell shows no box of its own.
int OpenWithShell(const std::string& file, const std::string& folder);

} // namespace winui
