/*
 * Supports the export tests. ExportTest adds the cd folder to the editor fixture, and OpenExport
 * brings the editor up on a saved project with cd chosen as the CD root. The findings helpers
 * drive the window that the check before export shows. FilesUnder and NamesUnder read back what an
 * export left under a folder.
 */
#include "ExportFixture.h"

#include <stdexcept>

namespace e2e {

namespace {

// Walks the folder depth first, keying each file by prefix plus name, so cd\a\b.txt becomes
// "a\b.txt"; a folder that cannot be opened adds nothing, and skipping . and .. keeps the
// recursion from looping.
void CollectFiles(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& files)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(folder + "\\" + name, prefix + name + "\\", files);
        else
            files[prefix + name] = ReadWholeFile(folder + "\\" + name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

} // namespace

const ExpectedBox LinkWarning{"Error",
                              "Some links will not work on other computers.\n\rDo you wish continue export?",
                              BoxIcon::None,
                              {IDYES, IDNO, IDCANCEL}};
const ExpectedBox ExportDone{"Done", "Export done successfully", BoxIcon::Information, {IDOK}};
const ExpectedBox ExportFailed{"Error", "Error happened during exporting", BoxIcon::Error, {IDOK}};

std::map<std::string, std::string> FilesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    CollectFiles(folder, "", files);
    return files;
}

std::vector<std::string> NamesUnder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : FilesUnder(folder))
        names.push_back(name);
    return names;
}

ExportTest::ExportTest() { scratch.CreateFolder("cd"); }

std::string ExportTest::Cd(const std::string& name) const
{
    return name.empty() ? scratch.Join("cd") : scratch.Join("cd\\" + name);
}

void ExportTest::OpenExport(const orbelin::ProjectData& project)
{
    // The steps run in order: the project file must exist before the editor opens it, and the
    // Export window must show before cd can be opened in its list; failing to open cd throws with
    // the list's text.
    projectFile = PlaceProject("project.obq", project);
    window = StartAndShow("\"" + projectFile + "\"");
    exportWindow = ShowExport(window);
    if (!OpenFolderInList(exportWindow.cdRoot, Cd()))
        throw std::runtime_error("cannot open " + Cd() + " in the CD root list; it shows " +
                                 TextOf(exportWindow.cdRoot));
}

FindingsWindow ExportTest::WaitFindings()
{
    FindingsWindow shown;
    shown.form = WaitTopWindow(Id(), "TFindingsForm");
    if (!shown.form)
        throw std::runtime_error("the export shows no findings of its check");
    shown.list = ChildNamed(shown.form, "Findings");
    shown.exportAnyway = ChildNamed(shown.form, "ExportAnyway");
    shown.cancel = ChildNamed(shown.form, "Cancel");
    return shown;
}

// The click is posted rather than waited on, so the test can go on to answer whatever the export
// shows next.
void ExportTest::ExportAnyway() { PostClick(WaitFindings().exportAnyway); }

} // namespace e2e
