#include "Init.h"

#include "CommandLine.h"
#include "Files.h"
#include "LaunchRules.h"
#include "Process.h"

namespace {

// Initialised with the program, before any window exists.
const std::string baseDir =
    orbelin::ExtractorBaseDir(os::ProgramPath(), os::CurrentFolder(), orbelin::CommandLineParams(os::CommandLine()));

} // namespace

std::string BaseDir() { return baseDir; }

bool TestMode() { return orbelin::IsTestMode(os::ProgramPath(), orbelin::CommandLineParams(os::CommandLine())); }
