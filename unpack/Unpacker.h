#pragma once
// Unpacks one archive into a folder through libarchive, on a thread of its own: every
// entry's path checked, every file written under a temporary name beside its place and
// moved there only once its data have passed the archive's checks.
#include <cstdint>
#include <string>

#include "Thread.h"
#include "UnpackRules.h"

struct archive;
struct archive_entry;

// What the window shows while the unpacking runs, and how it asks it to stop.
struct UnpackProgress {
    std::uint64_t archiveBytesRead = 0;
    std::uint64_t archiveSize = 0;
    std::string currentFile;
};

class Unpacker {
public:
    // archive and target as the command line names them; relative ones count from the
    // current folder.
    Unpacker(const std::string& archive, const std::string& target);

    // The target folder's full path.
    const std::string& Target() const { return target_; }
    // An ACE archive, which no library here reads.
    bool IsAce() const;

    void Start();
    bool Finished() const { return thread_.Finished(); }
    UnpackProgress Progress();
    // The unpacking waits before its next step while paused.
    void Pause();
    void Resume();
    // Stops at the next step: the file being written is removed, finished ones stay.
    void Cancel();
    // Once Finished.
    const orbelin::UnpackOutcome& Outcome() const { return outcome_; }

private:
    void Run();
    void Unpack(archive* reader);
    void WriteEntry(archive* reader, archive_entry* entry, const std::wstring& full,
                   const std::string& name);
    // False when the unpacking is to stop; waits while paused.
    bool GoOn();
    void Report(archive* reader, const std::string& currentFile);

    std::wstring archivePath_;
    std::wstring targetPath_;
    std::string archiveName_;
    std::string target_;
    orbelin::UnpackOutcome outcome_;
    std::wstring madeFolder_; // the folder of the last file written

    winui::Thread thread_;
    winui::Mutex mutex_; // guards progress_ and cancelled_
    winui::Gate running_;
    UnpackProgress progress_;
    bool cancelled_ = false;
};
