#include <algorithm>

#include "CdLayout.h"
#include "FileNames.h"
#include "Stamp.h"
#include "IoError.h"
#include "WinPath.h"

namespace orbelin {

namespace {

const char* const Companions[] = {UnpackPrograms[0], UnpackPrograms[1], UnpackPrograms[2], CdIconFile};
constexpr char LayoutExtractor[] = "autorun.exe";
// What a declined warning removes from R0\autorun, in this order; extract.dat and the tab
// icons this export copied go after them, so that the folder itself can go.
const char* const CleanUpList[] = {LayoutExtractor, UnpackPrograms[1], UnpackPrograms[0], UnpackPrograms[2],
                                   CdIconFile};
const std::string AutorunInfText = "[AUTORUN]\r\nopen=AUTORUN\\AUTORUN.EXE\r\nicon=AUTORUN\\AUTORUN.ICO\r\n";

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

void Erase(std::vector<std::string>& list, const std::string& item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

class CdLayout {
public:
    CdLayout(FileSystem& files, const std::string& shownCdRoot, const std::string& baseDir)
        : files_(files), shownCdRoot_(shownCdRoot), root_(CdRootFolder(shownCdRoot)), key_(CdRootKey(root_)),
          baseDir_(baseDir)
    {
    }

    ExportResult Export(const ProjectData& project, const ExportQuestions& questions, const CheckOptions& check)
    {
        const std::string extractor = files_.Join(baseDir_, ExtractorFile);
        if (!files_.Exists(extractor))
            return {ExportOutcome::ExtractorMissing, {}, {}};
        autorun_ = files_.Join(root_, "autorun");
        const std::string autorunInf = files_.Join(root_, "autorun.inf");
        RefuseBeforeWriting(project, autorunInf);
        const std::vector<Finding> findings = CheckProject(project, {shownCdRoot_, baseDir_}, files_, check);
        if (!findings.empty() && !questions.exportDespite(findings))
            return {ExportOutcome::StoppedAtFindings, {}, {}};
        MakeAutorunFolder();
        // The same file as R\autorun\extract.dat where names ignore case, and the right one
        // where they do not.
        const std::string dataFile = InAutorun(DataFileName);
        const bool declined = !WriteData(project, dataFile, questions.keepOutsideLink);
        PlaceExtractor(extractor);
        for (const char* name : Companions)
            PlaceCompanion(name);
        WriteReplacing(files_, autorunInf, AutorunInfText);
        result_.written.push_back(autorunInf);

        if (declined) {
            CleanUp(dataFile, autorunInf);
            result_.outcome = ExportOutcome::Cancelled;
        } else if (!result_.missing.empty()) {
            result_.outcome = ExportOutcome::FilesMissing;
        }
        return result_;
    }

private:
    // Joined anew at each use: where names are looked up ignoring case, a name found before
    // a deletion must not be the one a copy or a rename then creates.
    std::string InAutorun(const std::string& name) const { return files_.Join(autorun_, name); }

    // A layout the file calls cannot reach, or a folder where one of its files belongs,
    // would stop the export halfway: refused while nothing is written.
    void RefuseBeforeWriting(const ProjectData& project, const std::string& autorunInf)
    {
        std::vector<std::string> paths = {autorunInf};
        for (const std::string& name : LayoutNames(project))
            paths.push_back(InAutorun(name));
        // The files written beside the layout's own to replace them have shorter names.
        const std::size_t limit = files_.LongestPath();
        for (const std::string& path : paths) {
            if (path.size() > limit)
                throw Error("Nothing was exported: " + path + " of the CD layout has " + std::to_string(path.size()) +
                            " characters, more than the " + std::to_string(limit) +
                            " that a path of the layout may have here. Choose a shorter CD root.");
            if (files_.IsFolder(path))
                throw IoError(ErrorIsAFolder, path, "cannot be written");
        }
    }

    std::vector<std::string> LayoutNames(const ProjectData& project) const
    {
        std::vector<std::string> names = {DataFileName, "autorun.dat", LayoutExtractor};
        names.insert(names.end(), std::begin(Companions), std::end(Companions));
        for (const ListType& tab : project.tabs) {
            if (tab.IconFile.empty())
                continue;
            const ExportValue icon = RewriteExportValue(RewriteKind::Icon, tab.IconFile, key_);
            if (!icon.iconSource.empty())
                names.push_back(icon.text);
        }
        return names;
    }

    // A folder that is there already is the one to use; one that cannot be made (a
    // read-only CD root, a file of that name) stops the export with the reason.
    void MakeAutorunFolder()
    {
        try {
            files_.CreateFolder(autorun_);
        } catch (const IoError&) {
            if (!files_.IsFolder(autorun_))
                throw;
        }
    }

    // False when the user declined a warning; the file then ends before that value.
    bool WriteData(const ProjectData& project, const std::string& dataFile,
                   const std::function<bool(const std::string&)>& keep)
    {
        bool declined = false;
        const std::string text = DataFileText(project, [&](RewriteKind kind, const std::string& value) {
            const ExportValue out = RewriteExportValue(kind, value, key_);
            if (out.askFirst && !keep(value)) {
                declined = true;
                return Rewrite{true, {}};
            }
            if (!out.iconSource.empty()) {
                const std::string target = InAutorun(out.text);
                // A relative icon path counts from BaseDir, where the test run's extractor finds it.
                const bool copied = Attempt([&] { files_.Copy(ResolveFrom(baseDir_, out.iconSource), target, false); });
                if (copied && !Contains(copiedIcons_, target))
                    copiedIcons_.push_back(target);
                Note(target, copied);
            }
            return Rewrite{false, out.text};
        });
        WriteReplacing(files_, dataFile, text);
        result_.written.push_back(dataFile);
        checksum_ = ChecksumOfBytes(text);
        return !declined;
    }

    // The stamp goes only into the copy made here: never into extract.exe, nor into a file
    // left in the copy's way. The copy's name is the layout's own, so deleting it first
    // never takes the source, and where it is another name of the source (a link), the
    // deletion parts them.
    void PlaceExtractor(const std::string& extractor)
    {
        Attempt([&] { files_.Delete(InAutorun("autorun.dat")); });
        files_.Copy(extractor, InAutorun("autorun.dat"), true);
        StampExtractor(files_, InAutorun("autorun.dat"), checksum_);
        Attempt([&] { files_.Delete(InAutorun(LayoutExtractor)); });
        const bool renamed = Attempt([&] { files_.Rename(InAutorun("autorun.dat"), InAutorun(LayoutExtractor)); });
        Note(InAutorun(LayoutExtractor), renamed);
    }

    // Exported into the folder the programs come from (R0\autorun is BaseDir), however
    // either is spelt, a companion is in place already: deleting it before the copy would
    // lose it.
    void PlaceCompanion(const std::string& name)
    {
        const std::string source = files_.Join(baseDir_, name);
        if (files_.SameFile(source, InAutorun(name))) {
            inPlace_.push_back(InAutorun(name));
            Note(InAutorun(name), true);
            return;
        }
        Attempt([&] { files_.Delete(InAutorun(name)); });
        Note(InAutorun(name), Attempt([&] { files_.Copy(source, InAutorun(name), true); }));
    }

    // A later copy to the same name (two tab icons of one name) decides.
    void Note(const std::string& path, bool placed)
    {
        if (placed) {
            Erase(result_.missing, path);
            if (!Contains(result_.written, path))
                result_.written.push_back(path);
        } else if (!Contains(result_.missing, path)) {
            result_.missing.push_back(path);
        }
    }

    void CleanUp(const std::string& dataFile, const std::string& autorunInf)
    {
        for (const char* name : CleanUpList) {
            if (Contains(inPlace_, InAutorun(name)))
                Erase(result_.written, InAutorun(name)); // the programs' own files, no leftover
            else
                Remove(InAutorun(name));
        }
        Remove(autorunInf);
        Remove(dataFile);
        for (const std::string& icon : copiedIcons_)
            Remove(icon);
        Attempt([&] { files_.RemoveFolder(autorun_); });
    }

    void Remove(const std::string& path)
    {
        if (Attempt([&] { files_.Delete(path); }))
            Erase(result_.written, path);
    }

    FileSystem& files_;
    const std::string shownCdRoot_;
    const std::string root_;
    const std::string key_;
    const std::string baseDir_;
    std::string autorun_;
    std::vector<std::string> copiedIcons_;
    std::vector<std::string> inPlace_; // companions that are the files they come from
    DataFileChecksum checksum_ = 0;    // of the extract.dat written
    ExportResult result_;
};

} // namespace

ExportResult ExportCdLayout(const ProjectData& project, const std::string& shownCdRoot, const std::string& baseDir,
                            FileSystem& files, const ExportQuestions& questions, const CheckOptions& check)
{
    return CdLayout(files, shownCdRoot, baseDir).Export(project, questions, check);
}

std::string MissingFilesMessage(const std::vector<std::string>& missing)
{
    std::string message = "The export is incomplete. These files could not be copied into the CD layout:";
    for (const std::string& path : missing)
        message += "\n" + path;
    return message;
}

} // namespace orbelin
