#pragma once
// The names of the files the programs look for beside them and write for each other.
#include "ArchiveTypes.h"

namespace orbelin {

inline constexpr char ExtractorFile[] = "extract.exe";
inline constexpr char DataFileName[] = "extract.dat";
// The editor's test run: the project written to TestDataFile, read by the stamped copy
// TestCopyFile (a program name ending in L starts the extractor in test mode).
inline constexpr char TestDataFile[] = "temp.tmp";
inline constexpr char TestCopyFile[] = "extract.lol";
// The unpacking programs of the archive types, in the order an export copies them beside
// the extractor from the folder the programs come from.
inline constexpr const char* UnpackPrograms[] = {ArchiveTypeOf(Compression::Ace).program,
                                                 ArchiveTypeOf(Compression::Zip).program,
                                                 ArchiveTypeOf(Compression::Rar).program};
inline constexpr char CdIconFile[] = "autorun.ico";

} // namespace orbelin
