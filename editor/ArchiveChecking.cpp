#include "ArchiveChecking.h"

#include <exception>

#include "Application.h"
#include "Timer.h"

namespace {

// Often enough to look smooth, and to see the reading end soon after it has.
constexpr int ProgressInterval = 50;

} // namespace

std::vector<std::string> ArchiveChecking::Check(const std::string& path, bool decodeEveryEntry,
                                                const orbelin::ReadProgress& progress)
{
    std::vector<std::string> findings;
    std::exception_ptr failure;
    done_ = total_ = 0; // no reading runs now
    {
        os::Thread thread; // waited for at the end of this block
        thread.Start([&] {
            try {
                findings = reader_.Check(path, decodeEveryEntry, [this](std::uint64_t done, std::uint64_t total) {
                    {
                        os::Locked locked(lock_);
                        done_ = done;
                        total_ = total;
                    }
                    if (stopped_)
                        throw orbelin::CheckStopped{};
                });
            } catch (...) {
                failure = std::current_exception();
            }
        });
        winui::Timer timer; // its ticks also wake the loop below to see the thread's end
        timer.Start(ProgressInterval, [&] {
            std::uint64_t done = 0;
            std::uint64_t total = 0;
            {
                os::Locked locked(lock_);
                done = done_;
                total = total_;
            }
            progress(done, total);
        });
        if (!winui::Application::HandleMessagesUntil([&] { return thread.Finished(); }))
            Stop(); // the program ends
    }
    if (failure)
        std::rethrow_exception(failure);
    progress(total_, total_); // read to its end, whatever the ticks last showed
    return findings;
}
