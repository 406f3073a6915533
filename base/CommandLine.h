#pragma once
// The command line as every program reads it.
#include <string>
#include <vector>

namespace orbelin {

// Parameters of a whole command line split the platform's way; the program name
// (the first item) is not included. Counting stops at the first empty parameter.
std::vector<std::string> CommandLineParams(const std::string& commandLine);

} // namespace orbelin
