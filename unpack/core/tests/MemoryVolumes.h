#pragma once
// Volumes held in memory, for the readers' tests, fuzz targets and benchmark: one
// ByteSource over bytes that its volumes share, never copied per opening.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveReader.h"

namespace orbelin::test {

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    explicit MemorySource(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}

    std::size_t Read(void* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, bytes_->size() - at_);
        std::memcpy(buffer, bytes_->data() + at_, count);
        at_ += count;
        return count;
    }
    std::uint64_t Size() const override { return bytes_->size(); }
    void Seek(std::uint64_t position) override
    {
        at_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, bytes_->size()));
    }

private:
    std::shared_ptr<const std::string> bytes_;
    std::size_t at_ = 0;
};

// Volume index is volumes[index]; one past the last is missing, and so is an empty one:
// the MissingVolume failure names it by names[index], or "volume N" without a name. Each
// volume opened is appended to opened when given.
inline VolumeOpener MemoryVolumes(std::vector<std::string> volumes, std::vector<std::string> names = {},
                                  std::vector<unsigned>* opened = nullptr)
{
    std::vector<std::shared_ptr<const std::string>> shared;
    for (std::string& volume : volumes)
        shared.push_back(std::make_shared<const std::string>(std::move(volume)));
    return [shared, names, opened](unsigned index) -> std::unique_ptr<ByteSource> {
        if (index >= shared.size() || shared[index]->empty())
            throw ArchiveError(ArchiveError::Kind::MissingVolume,
                               index < names.size() ? names[index] : "volume " + std::to_string(index + 1));
        if (opened)
            opened->push_back(index);
        return std::make_unique<MemorySource>(shared[index]);
    };
}

} // namespace orbelin::test
