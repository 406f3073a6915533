/*
 * Chooses a reader for an archive from the first bytes of its volume 0. ArchiveHead reads those
 * bytes, and IdentifyArchive names the format, looking inside a program for an ACE self-extractor.
 * ChooseArchiveReader maps that format to a reader kind, and OpenArchiveReader runs the three in
 * that order.
 */
#include "OpenArchive.h"

#include "AceReader.h"
#include "LibarchiveReader.h"
#include "Rar2Reader.h"

namespace orbelin {

namespace {

constexpr std::size_t RarHeadSize = 64 * 1024;

// Up to size bytes more, appended to head.
void ReadOn(ByteSource& volume, std::string& head, std::size_t size)
{
    // Reads until head holds size bytes in all or Read returns 0, then trims head to what arrived;
    // size is a total, so growing a 64 KB head to AceHeadSize reads only the difference.
    std::size_t got = head.size();
    head.resize(size);
    while (got < head.size()) {
        const std::size_t read = volume.Read(head.data() + got, head.size() - got);
        if (read == 0)
            break;
        got += read;
    }
    head.resize(got);
}

bool IsProgram(const std::string& head) { return head.compare(0, 2, "MZ") == 0; }

} // namespace

std::string ArchiveHead(ByteSource& volume)
{
    std::string head;
    ReadOn(volume, head, RarHeadSize);
    // A head shorter than 64 KB means the volume has already ended, so only a full head can hold
    // more of a program.
    if (head.size() == RarHeadSize && IsProgram(head) && DetectArchive(head).format == ArchiveFormat::Unknown)
        ReadOn(volume, head, AceHeadSize);
    return head;
}

ArchiveSignature IdentifyArchive(const std::string& head)
{
    const ArchiveSignature signature = DetectArchive(head);
    if (signature.format != ArchiveFormat::Unknown || !IsProgram(head))
        return signature;
    if (const auto start = AceArchiveStart(head.data(), head.size()))
        return DetectArchive(head.substr(*start, SignatureSize));
    return signature;
}

ArchiveReaderKind ChooseArchiveReader(const std::string& head)
{
    switch (IdentifyArchive(head).format) {
    case ArchiveFormat::Ace: return ArchiveReaderKind::Ace;
    case ArchiveFormat::Rar4:
        return NeedsOwnRarReader(head) ? ArchiveReaderKind::OwnRar : ArchiveReaderKind::Libarchive;
    default: return ArchiveReaderKind::Libarchive;
    }
}

std::unique_ptr<ArchiveReader> OpenArchiveReader(const VolumeOpener& opener, const NameDecoder& decoder)
{
    // The volume read here is released at the end of this statement; the chosen reader gets the
    // opener and opens volume 0 itself.
    switch (ChooseArchiveReader(ArchiveHead(*opener(0)))) {
    case ArchiveReaderKind::Ace: return std::make_unique<AceReader>(opener, decoder);
    case ArchiveReaderKind::OwnRar: return std::make_unique<Rar2Reader>(opener, decoder);
    case ArchiveReaderKind::Libarchive: break;
    }
    return OpenLibarchiveReader(opener, decoder);
}

} // namespace orbelin
