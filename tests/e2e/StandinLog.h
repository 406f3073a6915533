#pragma once
// What the stand-in programs logged: one record per start.
#include <windows.h>

#include <string>
#include <vector>

#include "Driver.h"

namespace e2e {

struct Launch {
    std::string program;     // file name of the stand-in copy that ran
    std::string commandLine; // as the started program received it
    std::string currentFolder;
};

// Waits until standin.log in the folder holds at least count records and returns them all.
std::vector<Launch> WaitLaunches(const std::string& folder, std::size_t count, DWORD timeoutMs = DefaultTimeoutMs);

} // namespace e2e
