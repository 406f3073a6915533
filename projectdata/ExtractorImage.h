#pragma once
// What makes a file one of our extractors, fit for a stamp, read from its bytes alone.
#include <optional>
#include <string>
#include <string_view>

#include "FileSystem.h"

namespace orbelin {

// The resource the extractor's build places (extractor/extract.rc): RCDATA, this name, this text.
constexpr std::string_view ExtractorMarkName = "ORBELIN_EXTRACTOR";
constexpr std::string_view ExtractorMarkText = "Orbelin extractor";

// Why the executable image must not be stamped, or nothing when it may: it must be a 32-bit
// x86 PE image whose header keeps bytes 656 to 659 free (past the section table, within the
// size the header records) and, when checkMark is set, hold the extractor's mark.
std::optional<std::string> StampRefusal(std::string_view image, bool checkMark);

// Throws Error naming the file when StampRefusal refuses it, IoError when it cannot be read.
void CheckStampTarget(FileSystem& files, const std::string& path, bool checkMark);

} // namespace orbelin
