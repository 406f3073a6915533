#include "Init.h"

#include "Files.h"
#include "LaunchRules.h"
#include "Process.h"

namespace {

// Initialised with the program, before any window exists.
const std::string startFolder = os::CurrentFolder();
const std::string baseDir = orbelin::EditorBaseDir(os::ProgramPath(), startFolder);

} // namespace

std::string BaseDir() { return baseDir; }

std::string StartFolder() { return startFolder; }
