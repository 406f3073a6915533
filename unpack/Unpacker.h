#pragma once
// Unpacks one archive into a folder on a thread of its own: the archive, or the set of
// volumes it begins, read through an ArchiveReader, every entry's path checked, every file
// written under its own name where no file has it and else beside it, and put in place
// only once its data have passed the archive's checks; a file that fails or is cancelled
// is removed, and a file it would have replaced stays as it was.
#include <atomic>
#include <cstdint>
#include <set>
#include <string>

#include "ArchiveFormat.h"
#include "ArchiveReader.h"
#include "Thread.h"
#include "UnpackRules.h"

// What the window shows while the unpacking runs.
struct UnpackProgress {
    std::uint64_t archiveBytesRead = 0;
    std::uint64_t archiveSize = 0; // of every volume of a set
    std::string currentFile;
};

class Unpacker {
public:
    // archive and target as the command line names them; relative ones count from the
    // current folder.
    Unpacker(const std::string& archive, const std::string& target);

    // The target folder's full path.
    const std::string& Target() const { return target_; }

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
    void Unpack(orbelin::ArchiveReader& reader, std::string& entryName);
    void WriteEntry(orbelin::ArchiveReader& reader, const orbelin::ArchiveEntry& entry, const std::wstring& full,
                    const std::string& name);
    // False when the unpacking is to stop; waits while paused.
    bool GoOn();
    void Report(const orbelin::ArchiveReader& reader, const std::string& currentFile);

    std::string archive_;
    std::string archiveName_;
    std::string target_;
    std::wstring targetPath_;
    orbelin::ArchiveSignature signature_;
    orbelin::UnpackOutcome outcome_;
    std::wstring madeFolder_;        // the folder of the last file written
    std::set<std::wstring> written_; // the files on disk, by their paths in upper case

    os::Thread thread_;
    os::Mutex mutex_; // guards progress_
    os::Gate running_;
    // Read at every step: a flag costs nothing, a wait on the gate does under Wine.
    std::atomic<bool> paused_{false};
    std::atomic<bool> cancelled_{false};
    UnpackProgress progress_;
};
