// libFuzzer target for our RAR reader: any bytes, split into volumes at "|VOLUME|". Beyond
// crashes, hangs and reads or writes out of bounds it checks what the reader promises:
// failures are ArchiveErrors, and a file whose data end without one gave its whole size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MemoryVolumes.h"
#include "Rar2Reader.h"
#include "ReadArchive.h"

using namespace orbelin;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

volatile unsigned sink;

std::vector<std::string> Volumes(const std::uint8_t* data, std::size_t size)
{
    static const std::string separator = "|VOLUME|";
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> volumes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = all.find(separator, start);
        volumes.push_back(all.substr(start, at - start));
        if (at == std::string::npos)
            return volumes;
        start = at + separator.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        Rar2Reader reader(test::MemoryVolumes(Volumes(data, size)), test::TestNames);
        ArchiveEntry entry;
        while (reader.NextEntry(entry)) {
            std::uint64_t total = 0;
            unsigned check = 0;
            try {
                const void* block;
                std::size_t blockSize;
                while (reader.NextBlock(block, blockSize)) {
                    Require(blockSize > 0);
                    // Every byte handed out must be readable.
                    const auto* bytes = static_cast<const unsigned char*>(block);
                    for (std::size_t i = 0; i < blockSize; i += 61)
                        check += bytes[i];
                    check += bytes[blockSize - 1];
                    total += blockSize;
                }
                Require(!entry.encrypted);
                if (entry.size && entry.kind != ArchiveEntry::Kind::Folder)
                    Require(total == *entry.size);
            } catch (const ArchiveError&) {
            }
            sink = check;
        }
    } catch (const ArchiveError&) {
    }
    return 0;
}
