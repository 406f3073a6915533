/*
 * Runs `orbelin export` and `orbelin check` from the command line, and builds the request for an
 * ISO image. ExportProject and CheckProjectFile both read the project file, turn the CD root and
 * the programs folder into full paths through PlaceOf, and build an ArchiveReading whose options
 * they pass to ExportCdLayout or CheckProject. ExportProject answers the export's questions
 * through lambdas that print each warning on err and record that one was given, then turns the
 * outcome into an exit status. PrepareIsoRequest makes its paths full, checks the label or derives
 * it from the project, and reads the image time from SOURCE_DATE_EPOCH.
 */
#include "ExportCommand.h"

#include <cstdlib>
#include <optional>

#include "ArchiveCheck.h"
#include "CdLayout.h"
#include "DataFile.h"
#include "DiscImage.h"
#include "ExportCheck.h"
#include "Output.h"
#include "PlatformFiles.h"
#include "ToolErrors.h"
#include "ToolPaths.h"
#include "VolumeFiles.h"

using namespace orbelin;

namespace {

void PrintEach(const std::vector<std::string>& lines, const std::string& prefix, std::FILE* out)
{
    for (const std::string& line : lines)
        Print(out, prefix + line + "\n");
}

// The file and ": " come first only when the finding names a file; otherwise the text stands
// alone.
std::string FindingText(const Finding& finding)
{
    return (finding.file.empty() ? "" : finding.file + ": ") + finding.text;
}

// The CD root made full (it must exist) and the folder of the programs.
struct Place {
    std::string cdRoot;
    std::string baseDir;
};

Place PlaceOf(const ExportRequest& request, PlatformFiles& files)
{
    Place place;
    // An empty CD root stays empty and is not checked; only a given root must be an existing
    // folder.
    if (!request.cdRoot.empty()) {
        place.cdRoot = FullPath(request.cdRoot);
        if (!files.IsFolder(place.cdRoot))
            throw InputError(place.cdRoot + " is no folder: the CD root must exist");
    }
    // Without --from, extract.exe and the other programs are looked for beside the running
    // orbelin.
    place.baseDir = request.fromFolder.empty() ? ProgramFolder() : FullPath(request.fromFolder);
    return place;
}

// The check's options: the archives read with the unpacking program's readers, and with
// --test every file decoded, each archive named on err as its testing begins.
class ArchiveReading {
public:
    ArchiveReading(const ExportRequest& request, std::FILE* err) : reader_(VolumeFiles, DecodeStoredName, ShownName)
    {
        options.archives = &reader_;
        options.decodeEveryEntry = request.testArchives;
        if (request.testArchives)
            options.progress = [this, err](const CheckProgress& step) {
                // An index already named is skipped, so each archive is named once: reports for
                // indexes 0, 0, 1 print "1 of n" and then "2 of n".
                if (step.index < next_)
                    return;
                next_ = step.index + 1;
                Print(err, "orbelin: testing " + step.archive + " (" + std::to_string(next_) + " of " +
                               std::to_string(step.count) + ")\n");
            };
    }
    // Copying is deleted because options.archives points at reader_ and the progress lambda
    // captures this, so a copy would still point into the original.
    ArchiveReading(const ArchiveReading&) = delete;
    ArchiveReading& operator=(const ArchiveReading&) = delete;

    CheckOptions options;

private:
    ArchiveReaderCheck reader_;
    std::size_t next_ = 0; // the archive to name next
};

} // namespace

int ExportProject(const ExportRequest& request, std::FILE* out, std::FILE* err)
{
    PlatformFiles files;
    const ProjectData project = ReadProjectFile(files, request.projectFile);
    const Place place = PlaceOf(request, files);
    // Set by every warning from either question, and read only for --strict.
    bool warned = false;
    const auto warn = [&](const std::string& text) {
        Print(err, "orbelin: " + text + "\n");
        warned = true;
    };
    ExportQuestions questions;
    questions.keepOutsideLink = [&](const std::string& value) {
        warn(value + " lies outside the CD root on a drive: the link will not work on other computers");
        // Every such link is warned about; whether it is kept depends on --yes alone.
        return request.keepOutsideLinks;
    };
    questions.exportDespite = [&](const std::vector<Finding>& findings) {
        for (const Finding& finding : findings)
            warn("warning: " + FindingText(finding));
        // The answer is always true: findings become warnings, and the export goes on.
        return true;
    };
    // This object must outlive ExportCdLayout, because archives.options points into it.
    ArchiveReading archives(request, err);
    const ExportResult result =
        ExportCdLayout(project, place.cdRoot, place.baseDir, files, questions, archives.options);

    switch (result.outcome) {
    // A missing extractor throws instead of returning a status, so the caller reports it as wrong
    // input.
    case ExportOutcome::ExtractorMissing:
        throw InputError("no extract.exe in " + place.baseDir +
                         " (--from names the folder with extract.exe, the unpacking programs and autorun.ico)");
    case ExportOutcome::Cancelled:
        Print(err, "orbelin: export cancelled and its files removed (--yes keeps links outside the CD root)\n");
        // After a cancel, result.written lists the files that could not be removed.
        PrintEach(result.written, "orbelin: could not remove ", err);
        return 1;
    case ExportOutcome::FilesMissing:
        PrintEach(result.written, "", out);
        Print(err, "orbelin: " + MissingFilesMessage(result.missing) + "\n");
        return 1;
    // StoppedAtFindings cannot stop the export here, because exportDespite always answers true, so
    // it is handled like Done.
    case ExportOutcome::StoppedAtFindings: // the findings are only warnings here
    case ExportOutcome::Done: break;
    }
    PrintEach(result.written, "", out);
    // Warnings fail the export only with --strict, and only after the layout and its file list
    // have been written.
    if (warned && request.strict) {
        Print(err, "orbelin: the layout is written, but --strict fails the export for its warnings\n");
        return 1;
    }
    return 0;
}

int CheckProjectFile(const ExportRequest& request, std::FILE* out, std::FILE* err)
{
    PlatformFiles files;
    const ProjectData project = ReadProjectFile(files, request.projectFile);
    const Place place = PlaceOf(request, files);
    ArchiveReading archives(request, err);
    const std::vector<Finding> findings = CheckProject(project, {place.cdRoot, place.baseDir}, files, archives.options);
    for (const Finding& finding : findings)
        Print(out, FindingText(finding) + "\n");
    // Any finding gives status 1, including one that ExportProject would only print as a warning.
    return findings.empty() ? 0 : 1;
}

IsoRequest PrepareIsoRequest(const std::string& projectFile, const std::string& cdRoot, const std::string& image,
                             const std::string& label, std::FILE* err)
{
    IsoRequest request;
    request.cdRoot = FullPath(cdRoot);
    request.image = FullPath(image);
    // With no --label, the label comes from the project file. A note is printed only when the name
    // had to be changed to fit.
    if (label.empty()) {
        const VolumeLabel fromProject = DefaultVolumeLabel(projectFile);
        request.label = fromProject.text;
        if (fromProject.changed)
            Print(err, "orbelin: note: the image's label is " + request.label +
                           ", the project's name made what a CD's "
                           "label holds (A-Z, 0-9 and _, at most " +
                           std::to_string(MaxVolumeLabel) + "); --label names another\n");
    } else {
        // A label given explicitly is never adjusted; if it is rejected, the command fails as a
        // usage error.
        const std::optional<std::string> checked = CheckedVolumeLabel(label);
        if (!checked)
            throw UsageError("--label takes 1 to " + std::to_string(MaxVolumeLabel) +
                             " of the letters A to Z, the digits and _ (what a CD's label holds), not " + label);
        request.label = *checked;
    }
    try {
        // Any Error that ImageTime raises for the variable's value is rethrown as InputError.
        request.time = ImageTime(std::getenv("SOURCE_DATE_EPOCH"));
    } catch (const Error& e) {
        throw InputError(e.what());
    }
    return request;
}
