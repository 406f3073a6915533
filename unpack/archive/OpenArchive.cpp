#include "OpenArchive.h"

#include "AceReader.h"
#include "ArchiveFormat.h"
#include "LibarchiveReader.h"
#include "Rar2Reader.h"

namespace orbelin {

namespace {

// Enough for NeedsOwnRarReader to see the first compressed entry behind the headers and
// comments that precede it.
constexpr std::size_t HeadSize = 64 * 1024;

std::string Head(ByteSource& volume)
{
    std::string head(HeadSize, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const std::size_t read = volume.Read(head.data() + got, head.size() - got);
        if (read == 0)
            break;
        got += read;
    }
    head.resize(got);
    return head;
}

} // namespace

std::unique_ptr<ArchiveReader> OpenArchiveReader(const VolumeOpener& opener, const NameDecoder& decoder)
{
    const std::string head = Head(*opener(0));
    switch (DetectArchive(head).format) {
    case ArchiveFormat::Ace:
        return std::make_unique<AceReader>(opener, decoder);
    case ArchiveFormat::Rar4:
        if (NeedsOwnRarReader(head))
            return std::make_unique<Rar2Reader>(opener, decoder);
        break;
    default:
        break;
    }
    return OpenLibarchiveReader(opener, decoder);
}

} // namespace orbelin
