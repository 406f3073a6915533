/*
 * Implements the editor's document. Each edit method checks the position, applies the change and
 * clears saved_ only when the stored data really differs. New, Open and SaveAs set saved_ again.
 * PrepareTestRun and Export only read the project: one writes temp.tmp and a stamped test copy,
 * the other the CD layout.
 */
#include "ProjectDocument.h"

#include <utility>

#include "DataFile.h"
#include "FileNames.h"
#include "LaunchRules.h"
#include "Stamp.h"

namespace orbelin {

namespace {

// The sign is checked before the cast, so -1 never becomes a huge index that could pass the size
// test.
bool InRange(int position, std::size_t size) { return position >= 0 && static_cast<std::size_t>(position) < size; }

// Equal as the file keeps them: a new folder named as the tab is none.
bool SameTab(const ListType& a, const ListType& b)
{
    // E.g. NewDir "Games" on a tab named "Games" counts as equal to an empty NewDir, so switching
    // between them leaves the document saved.
    return a.TabName == b.TabName && a.CompType == b.CompType && a.CompFile == b.CompFile &&
           NewFolderOf(a) == NewFolderOf(b) && a.IconFile == b.IconFile;
}

} // namespace

std::string NoRoomForTabText() { return "A project holds at most " + std::to_string(MaxTabs) + " tabs"; }

const ListType& ProjectDocument::Tab(int position) const
{
    return project_.tabs.at(static_cast<std::size_t>(position));
}

const ExtraButton& ProjectDocument::Button(int position) const
{
    return project_.buttons.at(static_cast<std::size_t>(position));
}

AppendRefusal ProjectDocument::AppendTab(const std::string& name)
{
    // The name is checked before the limit, so an empty name at MaxTabs tabs reports NoName.
    if (name.empty())
        return AppendRefusal::NoName;
    if (TabCount() >= MaxTabs)
        return AppendRefusal::NoRoom;
    ListType tab;
    tab.TabName = name;
    project_.tabs.push_back(tab);
    Change();
    return AppendRefusal::None;
}

void ProjectDocument::ChangeTab(int position, const ListType& tab)
{
    if (!InRange(position, project_.tabs.size()))
        return;
    ListType& kept = project_.tabs[static_cast<std::size_t>(position)];
    // The comparison comes before the assignment; the new tab is stored either way, so a
    // difference SameTab ignores is kept without marking a change.
    if (!SameTab(kept, tab))
        Change();
    kept = tab;
}

AppendRefusal ProjectDocument::AppendButton(const std::string& name)
{
    if (name.empty())
        return AppendRefusal::NoName;
    if (!HasRoomForButton())
        return AppendRefusal::NoRoom;
    ExtraButton button;
    button.ButtonName = name;
    project_.buttons.push_back(button);
    Change();
    return AppendRefusal::None;
}

void ProjectDocument::ChangeButton(int position, const ExtraButton& button)
{
    if (!InRange(position, project_.buttons.size()))
        return;
    ExtraButton& kept = project_.buttons[static_cast<std::size_t>(position)];
    if (kept != button)
        Change();
    kept = button;
}

template <class Entry>
int ProjectDocument::Move(std::vector<Entry>& entries, int from, int step)
{
    // E.g. from 2 with step -1 swaps entries 2 and 1 and returns 1; from 0 with step -1 returns 0
    // and changes nothing.
    const int to = from + step;
    if (!InRange(from, entries.size()) || !InRange(to, entries.size()))
        return from;
    Entry& moved = entries[static_cast<std::size_t>(from)];
    Entry& other = entries[static_cast<std::size_t>(to)];
    if (moved != other)
        Change();
    std::swap(moved, other);
    return to;
}

template <class Entry>
void ProjectDocument::Delete(std::vector<Entry>& entries, int position)
{
    if (!InRange(position, entries.size()))
        return;
    entries.erase(entries.begin() + position);
    Change();
}

int ProjectDocument::MoveTab(int from, int step) { return Move(project_.tabs, from, step); }
int ProjectDocument::MoveButton(int from, int step) { return Move(project_.buttons, from, step); }
void ProjectDocument::DeleteTab(int position) { Delete(project_.tabs, position); }
void ProjectDocument::DeleteButton(int position) { Delete(project_.buttons, position); }

void ProjectDocument::SetDefaultDir(const std::string& folder)
{
    if (folder != project_.DefaultDir)
        Change();
    project_.DefaultDir = folder;
}

void ProjectDocument::New()
{
    project_ = {};
    currentFile_.clear();
    saved_ = true;
}

void ProjectDocument::Open(FileSystem& files, const std::string& path)
{
    // Read into a local first: if ReadProjectFile throws, the project, current file and saved flag
    // stay as they were.
    ProjectData read = ReadProjectFile(files, path);
    project_ = std::move(read);
    currentFile_ = path;
    saved_ = true;
}

void ProjectDocument::SaveAs(FileSystem& files, const std::string& path)
{
    // A write that throws leaves path as the current file while saved_ keeps its old value.
    currentFile_ = path;
    WriteDataFile(files, path, project_);
    saved_ = true;
}

TestRun ProjectDocument::PrepareTestRun(FileSystem& files, const std::string& baseDir) const
{
    const std::string extractor = files.Join(baseDir, ExtractorFile);
    // Nothing is written when extract.exe is missing; the caller gets extractorMissing and an
    // empty command line.
    if (!files.Exists(extractor))
        return {true, {}};
    // The text is built once, so the stamp is the checksum of exactly the bytes written to
    // temp.tmp.
    const std::string data = DataFileText(project_);
    WriteReplacing(files, files.Join(baseDir, TestDataFile), data);
    const std::string testCopy = files.Join(baseDir, TestCopyFile);
    Attempt([&] { files.Delete(testCopy); });
    Attempt([&] { files.Copy(extractor, testCopy, true); }); // a copy that failed fails the stamp
    // Stamping follows the copy, so the checksum lands in the fresh extract.lol rather than in
    // extract.exe.
    StampExtractor(files, testCopy, ChecksumOfBytes(data));
    return {false, TestRunCommandLine(baseDir)};
}

ExportResult ProjectDocument::Export(FileSystem& files, const std::string& shownCdRoot, const std::string& baseDir,
                                     const ExportQuestions& questions, const CheckOptions& check) const
{
    return ExportCdLayout(project_, shownCdRoot, baseDir, files, questions, check);
}

} // namespace orbelin
