#pragma once
// The check before export's reading of each archive on a thread of its own, while the window
// thread goes on handling messages and shows how far it has come: decoding every file of a
// large set takes minutes.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ExportCheck.h"
#include "Thread.h"

class ArchiveChecking final : public orbelin::ArchiveContentCheck {
public:
    explicit ArchiveChecking(orbelin::ArchiveContentCheck& reader) : reader_(reader) {}

    // What reader finds; progress is called on the window thread meanwhile.
    std::vector<std::string> Check(const std::string& path, bool decodeEveryEntry,
                                   const orbelin::ReadProgress& progress) override;
    // From the window thread while Check runs: the reading stops at its next step, and Check
    // throws CheckStopped.
    void Stop() { stopped_ = true; }

private:
    orbelin::ArchiveContentCheck& reader_;
    os::Mutex lock_; // guards done_ and total_
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    std::atomic<bool> stopped_{false};
};
