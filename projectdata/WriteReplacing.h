#pragma once
// A user's file is replaced only by a complete one: the new bytes go to a file beside it,
// which takes its place once written.
#include <functional>
#include <string>

#include "Export.h"

namespace orbelin {

// A name in path's folder that names nothing yet: "~new.tmp", then "~new2.tmp" to
// "~new99.tmp", never longer than 10 characters, so a folder that can hold the file can
// hold it; throws IoError when all are taken.
std::string FreeNameBeside(ExportFiles& files, const std::string& path);

// Has write make the file beside path, then puts it in path's place, so that a failed
// write (a full disk, say) leaves the file at path as it was; the unfinished file is
// removed and the failure rethrown. A folder at path is refused before anything is written.
void WriteReplacing(ExportFiles& files, const std::string& path,
                    const std::function<void(const std::string& newFile)>& write);

} // namespace orbelin
