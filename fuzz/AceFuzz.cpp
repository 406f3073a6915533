// libFuzzer target for the ACE reader: any bytes, cut into volumes at each "VOLUME>>". Beyond
// crashes, hangs and reads or writes out of bounds it checks what the reader promises: every
// failure is an ArchiveError, an entry that ends well has delivered exactly its size, and
// the bytes read never pass the volumes' sizes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AceReader.h"
#include "MemoryVolumes.h"

using namespace orbelin;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::string> Volumes(const std::uint8_t* data, std::size_t size)
{
    static const std::string marker = "VOLUME>>";
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> volumes;
    std::size_t start = 0;
    for (std::size_t at; (at = all.find(marker, start)) != std::string::npos; start = at + marker.size())
        volumes.push_back(all.substr(start, at - start));
    volumes.push_back(all.substr(start));
    return volumes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> volumes = Volumes(data, size);
    std::uint64_t total = 0;
    for (const std::string& volume : volumes)
        total += volume.size();
    const VolumeOpener open = [&](unsigned index) -> std::unique_ptr<ByteSource> {
        if (index >= volumes.size())
            throw ArchiveError(ArchiveError::Kind::MissingVolume, "FUZZ.C" + std::to_string(index));
        return std::make_unique<test::MemorySource>(volumes[index]);
    };
    const NameDecoder decode = [](const std::string& bytes, NameCoding) {
        return std::optional<std::wstring>(std::wstring(bytes.begin(), bytes.end()));
    };
    try {
        AceReader reader(open, decode);
        ArchiveEntry entry;
        while (reader.NextEntry(entry)) {
            Require(reader.BytesRead() <= total);
            if (entry.encrypted)
                continue;
            std::uint64_t delivered = 0;
            const void* block;
            std::size_t blockSize;
            std::uint8_t sum = 0;
            while (reader.NextBlock(block, blockSize)) {
                Require(blockSize > 0);
                const auto* bytes = static_cast<const std::uint8_t*>(block);
                sum ^= bytes[0] ^ bytes[blockSize - 1]; // every block is readable to its end
                delivered += blockSize;
            }
            Require(entry.kind == ArchiveEntry::Kind::Folder || delivered == entry.size);
            (void)sum;
        }
        Require(reader.BytesRead() <= total);
    } catch (const ArchiveError&) {
    }
    return 0;
}
