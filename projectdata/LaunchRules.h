#pragma once
// Base folder and launch mode of both programs as pure functions of what the
// platform reports: program path, current folder, command line (CommandLine.h splits it).
#include <string>
#include <vector>

namespace orbelin {

// Extractor: test copy (program path ending in L or l) started with at least one parameter.
bool IsTestMode(const std::string& programPath, const std::vector<std::string>& params);

// Extractor's BaseDir. A program path that is neither drive-qualified ("X:") nor a
// network path ("\\server\...") counts as relative to currentDir.
std::string ExtractorBaseDir(const std::string& programPath, const std::string& currentDir,
                             const std::vector<std::string>& params);

// The data file the extractor reads: temp.tmp in test mode, extract.dat otherwise.
std::string ExtractorDataFile(const std::string& baseDir, bool testMode);

// Editor's BaseDir: the program's folder without trailing backslashes.
std::string EditorBaseDir(const std::string& programPath, const std::string& currentDir);

// The editor's test run: the stamped copy extract.lol in baseDir, started with baseDir as
// its one parameter, both quoted.
std::string TestRunCommandLine(const std::string& baseDir);

} // namespace orbelin
