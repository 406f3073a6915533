#pragma once
// The editor's document: the project it shows, the file it was opened from or saved to,
// and whether it has changed since. Every change goes through here; the windows show it
// and turn its answers into boxes.
#include <string>

#include "CdLayout.h"
#include "FileSystem.h"
#include "ProjectData.h"

namespace orbelin {

// Why an entry was not appended.
enum class AppendRefusal { None, NoName, NoRoom };

// The words for a tab that a project of MaxTabs tabs has no room for: the readers take no more,
// so another one would be lost on the next Open.
std::string NoRoomForTabText();

// What the test run's preparation found; unless extract.exe is missing, commandLine starts
// the stamped copy.
struct TestRun {
    bool extractorMissing = false;
    std::string commandLine;
};

class ProjectDocument {
public:
    const ProjectData& Project() const { return project_; }
    const std::string& CurrentFile() const { return currentFile_; }
    bool Saved() const { return saved_; }

    // Positions count from 0, as in the lists; a position out of range changes nothing.
    int TabCount() const { return static_cast<int>(project_.tabs.size()); }
    const ListType& Tab(int position) const;
    AppendRefusal AppendTab(const std::string& name); // at most MaxTabs: the readers take no more
    void ChangeTab(int position, const ListType& tab);
    int ButtonCount() const { return static_cast<int>(project_.buttons.size()); }
    const ExtraButton& Button(int position) const;
    bool HasRoomForButton() const { return ButtonCount() < MaxButtons; }
    AppendRefusal AppendButton(const std::string& name);
    void ChangeButton(int position, const ExtraButton& button);
    // The position the entry has after the move: to (from + step) when both are entries,
    // else from. Exchanging two equal entries is no change to save.
    int MoveTab(int from, int step);
    int MoveButton(int from, int step);
    void DeleteTab(int position);
    void DeleteButton(int position);
    void SetDefaultDir(const std::string& folder);

    // The empty project, not saved to any file.
    void New();
    // Reads the whole file before the document changes: a file that fails halfway leaves
    // the project as it was. Throws IoError.
    void Open(FileSystem& files, const std::string& path);
    // Writes the project beside the file and puts it in the file's place once complete
    // (see WriteReplacing); path becomes the current file first. Throws IoError.
    void SaveAs(FileSystem& files, const std::string& path);
    // Save without a current file needs a name: the window asks, then calls SaveAs.
    bool NeedsName() const { return currentFile_.empty(); }
    void Save(FileSystem& files) { SaveAs(files, currentFile_); }

    // The test run in baseDir: the project in temp.tmp (no project file, so unsaved changes
    // stay unsaved), extract.exe copied to extract.lol and stamped for it.
    TestRun PrepareTestRun(FileSystem& files, const std::string& baseDir) const;
    ExportResult Export(FileSystem& files, const std::string& shownCdRoot, const std::string& baseDir,
                        const ExportQuestions& questions, const CheckOptions& check = {}) const;

private:
    void Change() { saved_ = false; }
    template <class Entry>
    int Move(std::vector<Entry>& entries, int from, int step);
    template <class Entry>
    void Delete(std::vector<Entry>& entries, int position);

    ProjectData project_;
    std::string currentFile_;
    bool saved_ = true;
};

} // namespace orbelin
