#include "ExportCommand.h"

#include "CdLayout.h"
#include "DataFile.h"
#include "Output.h"
#include "PlatformFiles.h"
#include "ToolErrors.h"

using namespace orbelin;

namespace {

void PrintEach(const std::vector<std::string>& lines, const std::string& prefix, std::FILE* out)
{
    for (const std::string& line : lines)
        Print(out, prefix + line + "\n");
}

} // namespace

int ExportProject(const ExportRequest& request, std::FILE* out, std::FILE* err)
{
    PlatformFiles files;
    const ProjectData project = ReadProjectFile(files, request.projectFile);
    const std::string cdRoot = FullPath(request.cdRoot);
    if (!files.IsFolder(cdRoot))
        throw InputError(cdRoot + " is no folder: the CD root must exist");
    const std::string baseDir = request.fromFolder.empty() ? ProgramFolder() : FullPath(request.fromFolder);
    bool warned = false;
    const auto warn = [&](const std::string& text) {
        Print(err, "orbelin: " + text + "\n");
        warned = true;
    };
    const KeepOutsideLink keep = [&](const std::string& value) {
        warn(value + " lies outside the CD root on a drive: the link will not work on other computers");
        return request.keepOutsideLinks;
    };
    if (project.tabs.empty())
        warn("warning: " + request.projectFile + " has no tab: the extractor on that CD will show \"" + NoTabMessage +
             "\" and end");
    const ExportResult result = ExportCdLayout(project, cdRoot, baseDir, files, keep);

    switch (result.outcome) {
    case ExportOutcome::ExtractorMissing:
        throw InputError("no extract.exe in " + baseDir +
                         " (--from names the folder with extract.exe, the unpacking programs and autorun.ico)");
    case ExportOutcome::Cancelled:
        Print(err, "orbelin: export cancelled and its files removed (--yes keeps links outside the CD root)\n");
        PrintEach(result.written, "orbelin: could not remove ", err);
        return 1;
    case ExportOutcome::FilesMissing:
        PrintEach(result.written, "", out);
        Print(err, "orbelin: " + MissingFilesMessage(result.missing) + "\n");
        return 1;
    case ExportOutcome::Done:
        break;
    }
    PrintEach(result.written, "", out);
    if (warned && request.strict) {
        Print(err, "orbelin: the layout is written, but --strict fails the export for its warnings\n");
        return 1;
    }
    return 0;
}
