#pragma once
// A volume's bytes held in memory, for the ACE reader's tests, fuzz target and benchmark.
#include <algorithm>
#include <cstring>

#include "ArchiveReader.h"

namespace orbelin {

class MemoryVolume : public ByteSource {
public:
    MemoryVolume(const void* bytes, std::size_t size) : bytes_(static_cast<const char*>(bytes)), size_(size) {}
    std::size_t Read(void* buffer, std::size_t size) override
    {
        size = std::min(size, size_ - pos_);
        std::memcpy(buffer, bytes_ + pos_, size);
        pos_ += size;
        return size;
    }
    std::uint64_t Size() const override { return size_; }
    void Seek(std::uint64_t position) override { pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, size_)); }

private:
    const char* bytes_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace orbelin
