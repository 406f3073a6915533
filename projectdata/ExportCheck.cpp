#include "ExportCheck.h"

#include <algorithm>

#include "ButtonRules.h"
#include "CdLayout.h"
#include "WinPath.h"

namespace orbelin {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// How a program that has `folder` as its current folder finds a path.
struct Lookup {
    std::string root; // where a path from the root ("\x") starts
    std::string folder;

    std::string Find(const std::string& path) const { return ResolvePath(root, folder, path); }
};

Lookup FromFolder(const std::string& folder) { return {folder.substr(0, RootLength(folder)), folder}; }

class ProjectCheck {
public:
    ProjectCheck(const CheckPlace& place, FileSystem& files, const CheckOptions& options)
        : files_(files), options_(options), onCd_(!place.cdRoot.empty()),
          cdRootKey_(CdRootKey(CdRootFolder(place.cdRoot))), programs_(FromFolder(place.baseDir))
    {
        // On the CD the extractor's BaseDir is the autorun folder, and the CD root is the root
        // of its drive.
        const std::string cdRoot = CdRootFolder(place.cdRoot);
        extractor_ = onCd_ ? Lookup{cdRoot, files.Join(cdRoot, "autorun")} : programs_;
    }

    std::vector<Finding> Run(const ProjectData& project)
    {
        if (project.tabs.empty())
            Add("", std::string("No tab: the extractor will only show ") + Quoted(NoTabMessage) + " and end");
        for (const ListType& tab : project.tabs)
            if (!tab.CompFile.empty() && Present(ArchivePlace(tab)))
                Remember(archives_, ArchivePlace(tab));
        for (const ListType& tab : project.tabs)
            CheckTab(tab);
        for (const ExtraButton& button : project.buttons)
            CheckButton(button);
        return findings_;
    }

private:
    void Add(const std::string& file, const std::string& text) { findings_.push_back({file, text}); }

    static bool Remember(std::vector<std::string>& list, const std::string& path)
    {
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const std::string& item) { return SameIgnoringAsciiCase(item, path); });
        if (!known)
            list.push_back(path);
        return !known;
    }

    bool Present(const std::string& path) { return files_.Exists(path); }

    // The value as the extractor reads it from its data file.
    std::string AsWritten(RewriteKind kind, const std::string& value) const
    {
        return onCd_ ? RewriteExportValue(kind, value, cdRootKey_).text : value;
    }

    std::string ArchivePlace(const ListType& tab) const
    {
        return extractor_.Find(AsWritten(RewriteKind::Archive, tab.CompFile));
    }

    // An icon from outside the CD root is copied into the layout from where it is now.
    std::string IconPlace(const ListType& tab) const
    {
        if (!onCd_)
            return extractor_.Find(tab.IconFile);
        const ExportValue written = RewriteExportValue(RewriteKind::Icon, tab.IconFile, cdRootKey_);
        return written.iconSource.empty() ? extractor_.Find(written.text) : programs_.Find(written.iconSource);
    }

    void CheckTab(const ListType& tab)
    {
        const std::string subject = "Tab " + Quoted(tab.TabName);
        const std::string archive = ArchivePlace(tab);
        const bool archivePresent = !tab.CompFile.empty() && Present(archive);
        if (tab.CompFile.empty())
            Add("", subject + ": no archive named");
        else if (!archivePresent)
            Add(tab.CompFile, subject + ": archive not found at " + archive);
        if (!ExtractorCompressionOf(tab.CompType))
            Add(tab.CompFile, subject + ": the compression type " + Quoted(tab.CompType) +
                                  " starts no unpacking program (the extractor takes RAR, ACE or ZIP, by the first "
                                  "three letters)");
        if (!tab.IconFile.empty() && !Present(IconPlace(tab)))
            Add(tab.IconFile, subject + ": icon not found at " + IconPlace(tab));
        if (archivePresent && options_.archives && Remember(read_, archive))
            ReadArchive(tab, archive, subject);
    }

    void ReadArchive(const ListType& tab, const std::string& archive, const std::string& subject)
    {
        const std::size_t index = read_.size() - 1;
        const ReadProgress progress = [&](std::uint64_t done, std::uint64_t total) {
            if (options_.progress)
                options_.progress({index, archives_.size(), archive, done, total});
        };
        progress(0, 0); // its reading begins
        for (const std::string& text : options_.archives->Check(archive, options_.decodeEveryEntry, progress))
            Add(tab.CompFile, subject + ": " + text);
    }

    // A program named without an extension is also found with ".exe" added.
    bool ProgramPresent(const std::string& path)
    {
        return Present(path) || (ExtensionOf(path).empty() && Present(path + ".exe"));
    }

    void CheckButton(const ExtraButton& button)
    {
        const std::string subject = "Extra button " + Quoted(button.ButtonName);
        const std::vector<std::string> candidates = CommandFiles(AsWritten(RewriteKind::Command, button.ButtonRun));
        if (candidates.empty()) {
            Add("", subject + ": no file to launch named");
            return;
        }
        for (const std::string& candidate : candidates)
            if (!NamesFolder(candidate) || ProgramPresent(extractor_.Find(candidate)))
                return;
        Add(button.ButtonRun, subject + ": file to launch not found at " + extractor_.Find(candidates.front()));
    }

    FileSystem& files_;
    const CheckOptions& options_;
    const bool onCd_;
    const std::string cdRootKey_;
    const Lookup programs_; // where the export finds what it copies, and the test run everything
    Lookup extractor_;
    std::vector<std::string> archives_; // the archives present, each once, in the tabs' order
    std::vector<std::string> read_;     // those read so far
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> CheckProject(const ProjectData& project, const CheckPlace& place, FileSystem& files,
                                  const CheckOptions& options)
{
    return ProjectCheck(place, files, options).Run(project);
}

} // namespace orbelin
