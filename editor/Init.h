#pragma once
// The editor's base folder: where extract.exe and the unpacking programs lie, and where
// the test run writes.
#include <string>

// The folder of the editor's program file without a trailing backslash, computed once
// before main runs.
std::string BaseDir();

// The current folder when the editor started, which no step of the editor changes: the
// Edit tab finds a tab's relative icon path from it.
std::string StartFolder();
