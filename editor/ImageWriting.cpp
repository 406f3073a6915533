/*
 * Starts WriteIsoImage on its own thread from the constructor, storing progress under lock_ and
 * any exception in failure_. Progress copies both counts under that lock, so they always match.
 */
#include "ImageWriting.h"

ImageWriting::ImageWriting(const orbelin::IsoRequest& request) : request_(request)
{
    thread_.Start([this] {
        try {
            orbelin::WriteIsoImage(request_, [this](std::uint64_t done, std::uint64_t total) {
                os::Locked locked(lock_);
                done_ = done;
                total_ = total;
            });
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

void ImageWriting::Progress(std::uint64_t& done, std::uint64_t& total)
{
    os::Locked locked(lock_);
    done = done_;
    total = total_;
}
