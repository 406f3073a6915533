#include "Init.h"

#include "Files.h"
#include "LaunchRules.h"
#include "Process.h"

namespace {

// Initialised with the program, before any window exists.
const std::string baseDir = orbelin::EditorBaseDir(os::ProgramPath(), os::CurrentFolder());

} // namespace

std::string BaseDir() { return baseDir; }
