#pragma once
// The rules of a CD image that need no file system: its volume label, the one time all its
// dates hold, the names Windows must read from it, and the rewriting of every date in an
// ISO 9660 image to that time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orbelin {

// A Joliet volume label, the one Windows shows, holds 16 characters.
constexpr std::size_t MaxVolumeLabel = 16;

struct VolumeLabel {
    std::string text;
    bool changed = false; // the project's name had to be cut or had characters a label cannot hold
};

// The label of an image of PROJECT: the project file's name without its folder and extension,
// upper-cased, each character other than A-Z, 0-9 and _ made _, cut to MaxVolumeLabel.
VolumeLabel DefaultVolumeLabel(const std::string& projectFile);

// A label the user gave, upper-cased; nothing when it is empty, longer than MaxVolumeLabel or
// holds a character other than letters A-Z, digits and _.
std::optional<std::string> CheckedVolumeLabel(const std::string& label);

// 1 January 1980, 00:00 UTC: the dates of an image when SOURCE_DATE_EPOCH is not set.
constexpr std::int64_t DefaultImageTime = 315532800;
// The last second the 7-byte dates of ISO 9660 directory records can hold: 2155-12-31 23:59:59 UTC.
constexpr std::int64_t LastImageTime = 5995900799;

// The time of every date of an image: SOURCE_DATE_EPOCH's value (seconds since 1970 UTC) when
// it is set, else DefaultImageTime. Throws Error when the value is no such number or out of range.
std::int64_t ImageTime(const char* sourceDateEpoch);

// Why Windows could not read a file name of a Joliet tree as it is, or nothing when it can.
// name: one name (not a path) as UTF-16 code units.
std::optional<std::string> JolietNameProblem(const std::u16string& name);

// Why a path of the CD root (from the CD root, names separated by '/') is too long for the
// Joliet tree, or nothing when it is not: libarchive's writer takes 240 bytes of it, counted
// in the platform's narrow form of the names (UTF-8, or the code page on Windows) with a
// leading '/'.
std::optional<std::string> JolietPathProblem(std::size_t narrowPathBytes);

// An image on disk, read and rewritten in place at byte offsets.
class ImageBytes {
public:
    virtual ~ImageBytes() = default;
    // Fills bytes with count bytes from offset; throws when the image is shorter.
    virtual void Read(std::uint64_t offset, unsigned char* bytes, std::size_t count) = 0;
    virtual void Write(std::uint64_t offset, const unsigned char* bytes, std::size_t count) = 0;
};

// Sets every date of an ISO 9660 image to time, in UTC: the volume descriptors', every
// directory record's of each tree, the Rock Ridge time stamps, and the creation time that
// libarchive's writer notes in its information block. The writer takes the time of writing
// for some of them and the local time zone for all, so that without this no two images agree.
// Throws Error when the image is not laid out as ISO 9660.
void SetImageDates(ImageBytes& image, std::int64_t time);

} // namespace orbelin
