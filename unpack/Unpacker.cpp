/*
 * Runs one unpacking on a thread of its own. Start launches Run, which sizes and identifies the
 * archive, refuses a later volume of a set, makes the target folder, then drives Unpack over the
 * reader's entries, and Unpack hands each file to WriteEntry. Progress and Report share progress_
 * under mutex_, while Pause, Resume and Cancel steer the worker through paused_, cancelled_ and
 * the running_ gate, which GoOn checks before each step. Every failure ends up as text in
 * outcome_, and the count of files written is set only when Run reaches its end.
 */
#include "Unpacker.h"

#include "FileSystem.h"
#include "Files.h"
#include "IoError.h"
#include "OpenArchive.h"
#include "SystemErrorText.h"
#include "VolumeFiles.h"
#include "VolumeNames.h"
#include "WideFiles.h"
#include "WinPath.h"

using namespace orbelin;

namespace {

// The full path without closing separators, but for a drive root's.
std::string FullTarget(const std::string& target)
{
    std::string full = os::FullPath(target);
    // The size above 3 keeps a drive root whole: "C:\dir\" becomes "C:\dir", while "C:\" stays as
    // it is.
    while (full.size() > 3 && (full.back() == '\\' || full.back() == '/'))
        full.pop_back();
    return full;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& relative)
{
    // No separator is added after one already there, so "C:\" and "a.txt" give "C:\a.txt" rather
    // than "C:\\a.txt".
    return folder.empty() || folder.back() == L'\\' ? folder + relative : folder + L'\\' + relative;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::string ReadFailedText(const std::string& path, const std::string& reason)
{
    // A reason that already ends with a full stop gets none added, so the text never ends "..".
    const bool stopped = !reason.empty() && reason.back() == '.';
    return FileNameOf(path) + " could not be read: " + reason + (stopped ? "" : ".");
}

// Removes the file being written unless it was finished.
class Unfinished {
public:
    Unfinished(os::NewFile& file, const std::wstring& path) : file_(file), path_(path) {}
    ~Unfinished()
    {
        // An empty path marks the file as finished; otherwise it is closed before its removal.
        if (path_.empty())
            return;
        file_.Close();
        os::RemoveFile(path_);
    }
    void Finished() { path_.clear(); }

private:
    os::NewFile& file_;
    std::wstring path_;
};

} // namespace

Unpacker::Unpacker(const std::string& archive, const std::string& target)
    : archive_(archive), archiveName_(FileNameOf(archive)), target_(FullTarget(target))
{
    targetPath_ = os::Widened(target_);
}

void Unpacker::Start()
{
    thread_.Start([this] { Run(); });
}

UnpackProgress Unpacker::Progress()
{
    os::Locked locked(mutex_);
    return progress_;
}

void Unpacker::Pause()
{
    // The gate is shut before the flag is set, so a GoOn that sees paused_ already finds the gate
    // closed; Resume clears the flag before opening it.
    running_.Close();
    paused_ = true;
}

void Unpacker::Resume()
{
    paused_ = false;
    running_.Open();
}

void Unpacker::Cancel()
{
    cancelled_ = true;
    // Opening the gate wakes a paused worker, so it can see cancelled_ and stop.
    Resume();
}

bool Unpacker::GoOn()
{
    if (paused_)
        running_.Pass();
    return !cancelled_;
}

void Unpacker::Report(const ArchiveReader& reader, const std::string& currentFile)
{
    os::Locked locked(mutex_);
    progress_.archiveBytesRead = reader.BytesRead();
    // The name is copied only when the entry changes, not on every block.
    if (progress_.currentFile != currentFile)
        progress_.currentFile = currentFile;
}

void Unpacker::Run()
{
    std::uint64_t size = 0;
    // A nonzero code means the archive cannot be sized; outcome_.filesWritten then keeps its
    // default.
    if (const int code = os::FileSize(os::FullPath(os::Widened(archive_)), size)) {
        outcome_.failure = archiveName_ + " could not be opened: " + os::SystemErrorText(code) + ".";
        return;
    }
    try {
        // Volume 0 is the file named, whatever the format's naming.
        signature_ = IdentifyArchive(ArchiveHead(*VolumeFiles(archive_, ArchiveFormat::Unknown)(0)));
    } catch (const IoError& error) {
        outcome_.failure = ReadFailedText(error.path(), os::SystemErrorText(error.code()));
        return;
    } catch (const ArchiveError& error) {
        outcome_.failure = FailureText(error, archiveName_, "");
        return;
    }
    // Unpacking must start from the first volume: naming a later one gives text that points at
    // volume 0's file name, or at an empty name where none can be formed.
    if (signature_.volume && VolumeIndex(archive_, signature_.format) > 0) {
        outcome_.failure =
            LaterVolumeText(archiveName_, FileNameOf(VolumeName(archive_, signature_.format, 0).value_or("")));
        return;
    }
    {
        os::Locked locked(mutex_);
        // For a set, the size of every volume present, so archiveBytesRead is measured against the
        // whole set.
        progress_.archiveSize = signature_.volume ? VolumeSetSize(VolumeFiles(archive_, signature_.format)) : size;
    }
    if (const int code = os::CreateFolders(targetPath_)) {
        outcome_.failure = WriteFailedText(target_, os::SystemErrorText(code));
        return;
    }
    // Passed by reference into Unpack, so each catch below can name the entry that was being read
    // when the throw came.
    std::string entryName; // the entry being read, for the words of a failure
    try {
        const auto reader = OpenArchiveReader(VolumeFiles(archive_, signature_.format), DecodeStoredName);
        Unpack(*reader, entryName);
    } catch (const ArchiveError& error) {
        outcome_.failure = FailureText(error, archiveName_, entryName);
    } catch (const IoError& error) {
        outcome_.failure = ReadFailedText(error.path(), os::SystemErrorText(error.code()));
    } catch (const std::exception& error) {
        outcome_.failure = DamagedText(archiveName_, entryName, error.what());
    }
    outcome_.filesWritten = static_cast<int>(written_.size());
}

void Unpacker::Unpack(ArchiveReader& reader, std::string& entryName)
{
    ArchiveEntry entry;
    for (;;) {
        if (!GoOn()) {
            outcome_.cancelled = true;
            return;
        }
        entryName.clear();
        // Cleared first, so an error while reading the next header names no entry.
        if (!reader.NextEntry(entry))
            return;
        entryName = DisplayName(entry.name.empty() ? entry.nameForShow : os::Narrowed(entry.name));

        const EntryPath path = CheckEntry(entry);
        if (path.refusal != Refusal::None) {
            outcome_.refused.push_back({entryName, path.refusal, ""});
            continue; // the next entry skips its data
        }
        // "." or "./": the target folder itself, there already.
        if (path.relative.empty())
            continue;

        const std::wstring full = Joined(targetPath_, path.relative);
        if (entry.kind == ArchiveEntry::Kind::Folder) {
            if (const int code = os::CreateFolders(full)) {
                outcome_.failure = WriteFailedText(os::Narrowed(full), os::SystemErrorText(code));
                return;
            }
            continue;
        }
        try {
            WriteEntry(reader, entry, full, entryName);
        } catch (const ArchiveError& error) {
            // Such an entry alone is not unpacked; the archive's next one may be.
            if (error.kind() != ArchiveError::Kind::Unsupported)
                throw;
            outcome_.refused.push_back({entryName, Refusal::UnsupportedMethod, error.detail()});
            continue;
        }
        // WriteEntry reports a cancel or a write failure through outcome_ rather than by throwing,
        // so the loop checks for them here.
        if (outcome_.cancelled || !outcome_.failure.empty())
            return;
    }
}

void Unpacker::WriteEntry(ArchiveReader& reader, const ArchiveEntry& entry, const std::wstring& full,
                          const std::string& name)
{
    const auto failed = [&](int code) {
        outcome_.failure = WriteFailedText(os::Narrowed(full), os::SystemErrorText(code));
    };
    // Entries come folder by folder: each folder is made, or found there, once.
    const std::wstring folder = FolderOf(full);
    // Two files "a\x" and "a\y" in a row create folder "a" only once; a new folder resets the
    // cache.
    if (folder != madeFolder_) {
        if (const int code = os::CreateFolders(folder))
            return failed(code);
        madeFolder_ = folder;
    }

    // Straight under its name where no file has it. Where one has, beside it, so that the
    // last move stays on its disk, and never on its name, so that a failure leaves it as
    // it was.
    os::NewFile file;
    std::wstring writing = full;
    int created = file.Create(full);
    // Only an existing file leads to the beside names, tried from 1 up to NamesBeside; any other
    // result ends the search, and if every name is taken, created still holds the exists code and
    // the write fails below.
    const bool beside = created == ERROR_FILE_EXISTS || created == ERROR_ALREADY_EXISTS;
    for (int n = 1; beside && n <= orbelin::NamesBeside; ++n) {
        const std::string temporary = orbelin::BesideName(n); // ASCII
        writing = folder + L"\\" + std::wstring(temporary.begin(), temporary.end());
        created = file.Create(writing);
        if (created != ERROR_FILE_EXISTS && created != ERROR_ALREADY_EXISTS)
            break;
    }
    if (created)
        return failed(created);
    // From here on, any early return removes the partly written file.
    Unfinished unfinished(file, writing);

    const void* block = nullptr;
    std::size_t size = 0;
    // Reported before the first block, so the entry shows even when it has no data.
    Report(reader, name);
    for (;;) {
        if (!GoOn()) {
            outcome_.cancelled = true;
            return;
        }
        if (!reader.NextBlock(block, size))
            break;
        if (const int code = file.Write(block, size))
            return failed(code);
        Report(reader, name);
    }
    if (entry.windowsTime)
        file.SetWriteTime(*entry.windowsTime);
    if (const int code = file.Close())
        return failed(code);
    // The existing file is replaced only after Close succeeded, so it stays whole until every
    // block of the new data is on disk.
    if (beside) {
        if (const int code = os::ReplaceFileWith(writing, full))
            return failed(code);
    }
    unfinished.Finished();
    // Upper-cased, so two entries whose paths differ only in case count as one file.
    written_.insert(os::UpperCased(full));
}
