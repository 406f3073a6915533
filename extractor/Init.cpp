#include "Init.h"

#include "Files.h"
#include "LaunchRules.h"
#include "Process.h"

namespace {

// Initialised with the program, before any window exists.
const std::string baseDir = orbelin::ExtractorBaseDir(winui::ProgramPath(), winui::CurrentFolder(),
                                                      orbelin::CommandLineParams(winui::CommandLine()));

} // namespace

std::string BaseDir() { return baseDir; }

bool TestMode() { return orbelin::IsTestMode(winui::ProgramPath(), orbelin::CommandLineParams(winui::CommandLine())); }
