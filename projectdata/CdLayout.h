#pragma once
// The CD layout an export writes: its path rules and its steps, over the file operations
// of a front end (the editor's Export window, `orbelin export`).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DataFile.h"
#include "ExportCheck.h"
#include "FileSystem.h"
#include "ProjectData.h"

namespace orbelin {

// R0: the folder the CD root list shows, one trailing backslash removed (D:\ -> D:).
std::string CdRootFolder(const std::string& shownFolder);
// R: R0 with ASCII a-z upper-cased, what MakeCdRelative searches for.
std::string CdRootKey(const std::string& cdRootFolder);
// The path as the extractor in R0\autorun reaches it ("..\" in place of R, upper-cased),
// or nothing when the path is not inside the CD root. R counts only where it ends at a
// folder boundary (backslash, blank, double quote, end), so D:\MyCD2 is not in D:\MyCD.
std::optional<std::string> MakeCdRelative(const std::string& path, const std::string& cdRootKey);

// What the export writes for a value the writer hands over, and what must happen first.
struct ExportValue {
    std::string text;       // the line's value; for an icon from outside, its file name NAME
    bool askFirst = false;  // a drive path outside the CD root: written only if the user keeps it
    std::string iconSource; // not empty: copy this file to R0\autorun\NAME
};
ExportValue RewriteExportValue(RewriteKind kind, const std::string& value, const std::string& cdRootKey);

enum class ExportOutcome {
    Done,
    ExtractorMissing,
    Cancelled, // a link outside the CD root declined: what was written is removed
    FilesMissing,
    StoppedAtFindings, // the check's findings declined: nothing was written
};
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Done;
    std::vector<std::string> written; // files of the layout this export put in place, in order;
                                      // after Cancelled, those the clean-up could not remove
    std::vector<std::string> missing; // layout files that could not be copied (FilesMissing)
};

// What an export asks the program that runs it.
struct ExportQuestions {
    // Asked once per archive or command value outside the CD root that names a drive, in
    // writing order; true goes on with the value unchanged, false stops and cleans up.
    std::function<bool(const std::string& value)> keepOutsideLink;
    // Given the findings of the check before export (ExportCheck.h), when there are any,
    // before anything is written; true writes the layout all the same.
    std::function<bool(const std::vector<Finding>& findings)> exportDespite;
};

// The export into the CD root shown as shownCdRoot, taking extract.exe, the unpacking
// programs and autorun.ico from baseDir, which it makes the current folder. A missing
// extract.exe, and a layout the file calls cannot hold, stop it before the check; the check
// runs with the options given. The front end shows the messages and hides its window.
// Input/output errors of the checked steps (the current folder, extract.dat, the stamp,
// autorun.inf) throw IoError and leave what was written.
ExportResult ExportCdLayout(const ProjectData& project, const std::string& shownCdRoot, const std::string& baseDir,
                            FileSystem& files, const ExportQuestions& questions, const CheckOptions& check = {});

// The text that tells the user which files an export could not copy (FilesMissing).
std::string MissingFilesMessage(const std::vector<std::string>& missing);

} // namespace orbelin
