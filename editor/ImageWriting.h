#pragma once
// A disc image written on a thread of its own, so that the Export window shows its progress
// while the editor stays usable.
#include <cstdint>
#include <exception>

#include "IsoImage.h"
#include "Thread.h"

class ImageWriting {
public:
    explicit ImageWriting(const orbelin::IsoRequest& request);
    ImageWriting(const ImageWriting&) = delete;
    ImageWriting& operator=(const ImageWriting&) = delete;

    bool Finished() const { return thread_.Finished(); }
    // Bytes done of total, as the writing last told them.
    void Progress(std::uint64_t& done, std::uint64_t& total);
    // Once finished: what stopped the writing, or nothing.
    std::exception_ptr Failure() const { return failure_; }

private:
    const orbelin::IsoRequest request_;
    os::Mutex lock_;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    std::exception_ptr failure_;
    os::Thread thread_; // last: it is waited for before what it uses goes
};
