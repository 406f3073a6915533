#include "ExportCommand.h"

#include "CFile.h"
#include "Export.h"
#include "PlatformFiles.h"
#include "ToolErrors.h"

using namespace orbelin;

namespace {

// What the editor's Open builds from a project file.
class ProjectReceiver : public DataFileReceiver {
public:
    explicit ProjectReceiver(ProjectData& project) : project_(project) {}
    void TakeTab(const ListType& tab) override { project_.tabs.push_back(tab); }
    void TakeButton(const ExtraButton& button) override { project_.buttons.push_back(button); }
    void TakeDefaultDir(const std::string& value) override { project_.DefaultDir = value; }

private:
    ProjectData& project_;
};

ProjectData ReadProjectFile(const std::string& path)
{
    CFile file(path, "rb");
    file.OpenOrThrow("cannot open for reading");
    ProjectData project;
    ProjectReceiver receiver(project);
    try {
        ReadDataFile(file.get(), ReaderVariant::Editor, receiver);
    } catch (const IoError& e) {
        throw IoError(e.code(), path, "cannot read");
    }
    return project;
}

void PrintEach(const std::vector<std::string>& lines, const std::string& prefix, std::ostream& out)
{
    for (const std::string& line : lines)
        out << prefix << line << "\n";
}

} // namespace

int ExportProject(const ExportRequest& request, std::ostream& out, std::ostream& err)
{
    const ProjectData project = ReadProjectFile(request.projectFile);
    const std::string cdRoot = FullPath(request.cdRoot);
    if (!IsFolder(cdRoot))
        throw InputError(cdRoot + " is no folder: the CD root must exist");
    const std::string baseDir = request.fromFolder.empty() ? ProgramFolder() : FullPath(request.fromFolder);
    PlatformFiles files;
    const KeepOutsideLink keep = [&](const std::string& value) {
        err << "orbelin: " << value << " lies outside the CD root on a drive: the link will not work on other computers\n";
        return request.keepOutsideLinks;
    };
    const ExportResult result = ExportCdLayout(project, cdRoot, baseDir, files, keep);

    switch (result.outcome) {
    case ExportOutcome::ExtractorMissing:
        throw InputError("no extract.exe in " + baseDir +
                         " (--from names the folder with extract.exe, the unpacking programs and autorun.ico)");
    case ExportOutcome::Cancelled:
        err << "orbelin: export cancelled and its files removed (--yes keeps links outside the CD root)\n";
        PrintEach(result.written, "orbelin: could not remove ", err);
        return 1;
    case ExportOutcome::FilesMissing:
        PrintEach(result.written, "", out);
        err << "orbelin: " << MissingFilesMessage(result.missing) << "\n";
        return 1;
    case ExportOutcome::Done:
        break;
    }
    PrintEach(result.written, "", out);
    return 0;
}
