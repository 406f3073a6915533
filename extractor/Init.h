#pragma once
// The extractor's base folder and launch mode.
#include <string>

// The folder of the extractor's companion files, computed once before main runs and never
// again, whatever the current folder becomes.
std::string BaseDir();

// A test copy started by the editor: evaluated from the program path and command line.
bool TestMode();
