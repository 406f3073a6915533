#pragma once
// The running program and the programs it starts.
#include <string>

namespace winui {

// The full path of the running program file (never cut, whatever its length).
std::string ProgramPath();
// The whole command line as the platform passed it.
std::string CommandLine();
// Starts a whole command line, shown normally, without waiting and without looking at
// the outcome (WinExec). A command line the platform cannot take starts nothing.
void StartProgram(const std::string& commandLine);

} // namespace winui
