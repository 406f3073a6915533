#pragma once
// The running program and the programs it starts.
#include <string>

namespace os {

// The full path of the running program file (never cut, whatever its length).
std::string ProgramPath();
// The whole command line as the platform passed it.
std::string CommandLine();
// Starts a whole command line, shown normally, without waiting: WinExec's result, above 31
// when the program started. A command line the platform cannot take is not tried (-1).
int StartProgram(const std::string& commandLine);
// Opens the file with the shell's "open" verb, as a double click in Explorer does (a document
// with its program, a program that asks to run as administrator with the arguments), in the
// folder given, without waiting; 0 when it opened, otherwise the system error code. The shell
// shows no box of its own.
int OpenWithShell(const std::string& file, const char* arguments, const std::string& folder);

} // namespace os
