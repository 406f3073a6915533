/*
 * Decides whether a file may take the extractor's checksum stamp, reading it only as bytes.
 * StampRefusal first requires a 32-bit x86 PE image whose section table ends before the stamp
 * bytes and whose header covers them. With checkMark it also walks the resource tree, type then
 * name then first language, to an RCDATA entry that must hold exactly ExtractorMarkText.
 * CheckStampTarget turns any refusal into an Error naming the file.
 */
#include "ExtractorImage.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "Error.h"
#include "Stamp.h"

namespace orbelin {

namespace {

constexpr std::uint16_t MachineI386 = 0x14C;
constexpr std::uint16_t MagicPe32 = 0x10B;
constexpr std::uint32_t ResourceTypeRcData = 10;
constexpr std::uint32_t HighBit = 0x80000000u;
constexpr std::size_t SectionEntrySize = 40;
constexpr std::size_t StampEnd = ChecksumOffset + 4;

// Little-endian reads that never go past the image: out of range reads as absent.
class Image {
public:
    explicit Image(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> U16(std::size_t at) const { return Read(at, 2); }
    std::optional<std::uint32_t> U32(std::size_t at) const { return Read(at, 4); }
    bool Holds(std::size_t at, std::string_view text) const
    {
        return at <= bytes_.size() && bytes_.size() - at >= text.size() && bytes_.substr(at, text.size()) == text;
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::optional<std::uint32_t> Read(std::size_t at, std::size_t count) const
    {
        // Written as a subtraction so that a huge offset cannot overflow at + count and pass the
        // check.
        if (at > bytes_.size() || bytes_.size() - at < count)
            return std::nullopt;
        std::uint32_t value = 0;
        // Bytes are taken from the last one down, so 4C 01 read as U16 gives 0x014C.
        for (std::size_t i = count; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }

    std::string_view bytes_;
};

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// The resource tree of a PE image, its entries found by type id and name.
class Resources {
public:
    // An unmapped resource RVA leaves root_ empty, and every Find then returns nothing.
    Resources(const Image& image, std::vector<Section> sections, std::uint32_t rootRva)
        : image_(image), sections_(std::move(sections)), root_(FileOffset(rootRva))
    {
    }

    // The file offset and size of the first language's data of type/name, if there.
    std::optional<std::pair<std::size_t, std::uint32_t>> Find(std::uint32_t type, std::string_view name) const
    {
        if (!root_)
            return std::nullopt;
        const auto types = Entry(*root_, [&](std::uint32_t id) { return id == type; });
        // A set high bit marks a subdirectory whose offset counts from the resource root; the type
        // and name levels need one, while the language level must point at a data entry instead.
        if (!types || !(*types & HighBit))
            return std::nullopt;
        const auto names = Entry(*root_ + (*types & ~HighBit), [&](std::uint32_t id) { return IsName(id, name); });
        if (!names || !(*names & HighBit))
            return std::nullopt;
        const auto language = Entry(*root_ + (*names & ~HighBit), [](std::uint32_t) { return true; });
        if (!language || (*language & HighBit))
            return std::nullopt;
        // A data entry holds the data's RVA, then its size in bytes.
        const auto dataRva = image_.U32(*root_ + *language);
        const auto dataSize = image_.U32(*root_ + *language + 4);
        const auto at = dataRva ? FileOffset(*dataRva) : std::nullopt;
        if (!at || !dataSize)
            return std::nullopt;
        return std::make_pair(*at, *dataSize);
    }

private:
    std::optional<std::size_t> FileOffset(std::uint32_t rva) const
    {
        for (const Section& section : sections_)
            if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize)
                return std::size_t{section.rawOffset} + (rva - section.virtualAddress);
        return std::nullopt;
    }

    // The data field of the directory's first entry whose name field matches.
    template <class Match>
    std::optional<std::uint32_t> Entry(std::size_t directory, Match matches) const
    {
        // A directory holds its counts of named and id entries at 12 and 14, then 8-byte entries
        // from 16, named ones first.
        const auto named = image_.U16(directory + 12);
        const auto ids = image_.U16(directory + 14);
        if (!named || !ids)
            return std::nullopt;
        for (std::uint32_t i = 0; i < *named + *ids; ++i) {
            const auto nameField = image_.U32(directory + 16 + 8 * i);
            const auto dataField = image_.U32(directory + 16 + 8 * i + 4);
            if (!nameField || !dataField)
                return std::nullopt;
            if (matches(*nameField))
                return dataField;
        }
        return std::nullopt;
    }

    // A name field points at a length and UTF-16 characters; ASCII names compare byte by byte.
    bool IsName(std::uint32_t nameField, std::string_view name) const
    {
        // A field with the high bit clear is an id, which never equals a name.
        if (!(nameField & HighBit))
            return false;
        const std::size_t at = *root_ + (nameField & ~HighBit);
        const auto length = image_.U16(at);
        if (!length || *length != name.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (image_.U16(at + 2 + 2 * i) != static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    }

    const Image& image_;
    std::vector<Section> sections_;
    std::optional<std::size_t> root_;
};

} // namespace

std::optional<std::string> StampRefusal(std::string_view bytes, bool checkMark)
{
    const Image image(bytes);
    const auto peOffset = image.U32(0x3C);
    if (!image.Holds(0, "MZ") || !peOffset || !image.Holds(*peOffset, std::string_view("PE\0\0", 4)))
        return "is not a program (no PE image)";
    const std::size_t fileHeader = *peOffset + 4;
    const std::size_t optionalHeader = fileHeader + 20;
    const auto machine = image.U16(fileHeader);
    const auto sectionCount = image.U16(fileHeader + 2);
    const auto optionalSize = image.U16(fileHeader + 16);
    const auto magic = image.U16(optionalHeader);
    if (machine != MachineI386 || magic != MagicPe32 || !sectionCount || !optionalSize)
        return "is not a 32-bit x86 program";
    const std::size_t sectionTable = optionalHeader + *optionalSize;
    const std::size_t sectionTableEnd = sectionTable + SectionEntrySize * *sectionCount;
    const auto headerSize = image.U32(optionalHeader + 60);
    // The section table must end before the stamp, and SizeOfHeaders must reach past it, so the
    // stamp lands in unused header bytes.
    if (sectionTableEnd > ChecksumOffset || !headerSize || *headerSize < StampEnd || image.size() < StampEnd)
        return "has no free header bytes 656 to 659 for the stamp";
    if (!checkMark)
        return std::nullopt;

    std::vector<Section> sections;
    // Fields beyond the file read as 0, giving a section that maps nothing.
    for (std::size_t at = sectionTable; at < sectionTableEnd; at += SectionEntrySize)
        sections.push_back({image.U32(at + 12).value_or(0), image.U32(at + 16).value_or(0),
                            image.U32(at + 20).value_or(0)});
    const auto directoryCount = image.U32(optionalHeader + 92);
    // Data directories start at 96 and take 8 bytes each; the resource one is index 2, so it
    // exists only when the count exceeds 2, and RVA 0 means none.
    const auto resourceRva = image.U32(optionalHeader + 96 + 2 * 8);
    const auto mark = directoryCount && *directoryCount > 2 && resourceRva && *resourceRva
                          ? Resources(image, sections, *resourceRva).Find(ResourceTypeRcData, ExtractorMarkName)
                          : std::nullopt;
    if (!mark || mark->second != ExtractorMarkText.size() || !image.Holds(mark->first, ExtractorMarkText))
        return "is not an Orbelin extractor (it holds no extractor mark)";
    return std::nullopt;
}

void CheckStampTarget(FileSystem& files, const std::string& path, bool checkMark)
{
    if (const auto refusal = StampRefusal(files.Read(path), checkMark))
        throw Error(path + " " + *refusal + ": not stamped");
}

} // namespace orbelin
