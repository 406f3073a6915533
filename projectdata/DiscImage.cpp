/*
 * Derives the volume label and image time a disc image gets, checks Joliet names and paths against
 * what a CD holds, and stamps one time into an existing ISO 9660 image. SetImageDates hands the
 * image to a DateSetter, whose Run walks the volume descriptors; each primary or supplementary one
 * leads through its path table to its folder extents, their directory records and any Rock Ridge
 * time stamps, and the terminator leads to the information block. Each write goes straight to the
 * image, so an Error thrown midway keeps the dates written before it.
 */
#include "DiscImage.h"

#include <array>
#include <cstdio>
#include <vector>

#include "Error.h"

namespace orbelin {

namespace {

// Both callers here upper-case first, so a-z pass too, while blanks, dots and hyphens do not.
bool IsLabelCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct CivilTime {
    int year, month, day, hour, minute, second, weekday; // weekday 0 is Sunday
};

// The calendar date of a count of days since 1970-01-01 (the proleptic Gregorian calendar),
// worked out here so that no C library's time zone takes part.
CivilTime ToCivil(std::int64_t time)
{
    // For time 0: days 0, z 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
    // monthIndex 10, which gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
    const std::int64_t days = time / 86400;
    const std::int64_t seconds = time % 86400;
    const std::int64_t z = days + 719468;
    // An era is 146097 days, the days of 400 Gregorian years, so the rest of the work stays within
    // one era.
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The counted year starts with March at monthIndex 0, so a leap day falls at its very end;
    // indexes 10 and 11 become January and February of the following year below.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime civil{};
    civil.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    civil.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    civil.year = static_cast<int>(yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0));
    civil.hour = static_cast<int>(seconds / 3600);
    civil.minute = static_cast<int>(seconds / 60 % 60);
    civil.second = static_cast<int>(seconds % 60);
    civil.weekday = static_cast<int>((days + 4) % 7); // 1970-01-01 was a Thursday
    return civil;
}

constexpr std::size_t ShortDateSize = 7; // directory records, Rock Ridge's short form
constexpr std::size_t LongDateSize = 17; // volume descriptors, Rock Ridge's long form

std::array<unsigned char, ShortDateSize> ShortDate(const CivilTime& t)
{
    // The year is kept as its distance from 1900 in one byte, so only 1900 to 2155 come out as
    // written.
    return {static_cast<unsigned char>(t.year - 1900),
            static_cast<unsigned char>(t.month),
            static_cast<unsigned char>(t.day),
            static_cast<unsigned char>(t.hour),
            static_cast<unsigned char>(t.minute),
            static_cast<unsigned char>(t.second),
            0}; // offset from UTC in quarter hours
}

std::array<unsigned char, LongDateSize> LongDate(const CivilTime& t)
{
    char digits[40];
    // A four-digit year gives 16 characters, 1970010100000000 for time 0, the last two being
    // hundredths; the loop below copies those and not the terminator.
    std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d00", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::array<unsigned char, LongDateSize> date{};
    for (std::size_t i = 0; i + 1 < LongDateSize; ++i)
        date[i] = static_cast<unsigned char>(digits[i]);
    date[LongDateSize - 1] = 0; // offset from UTC
    return date;
}

// C's ctime() text without its line end, as libarchive writes it: "Thu Jan  1 00:00:00 1970".
std::string CtimeText(const CivilTime& t)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    // %3d right-aligns the day in three places, which gives the two blanks before a one-digit day;
    // weekday and month are table indexes.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %02d:%02d:%02d %d", days[t.weekday], months[t.month - 1], t.day,
                  t.hour, t.minute, t.second, t.year);
    return text;
}

std::uint32_t Le32(const unsigned char* p)
{
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}

[[noreturn]] void NotIso(const std::string& what) { throw Error("not an ISO 9660 image: " + what); }

constexpr std::size_t SectorSize = 2048;
constexpr std::uint64_t FirstDescriptor = 16;
constexpr std::uint64_t MaxDescriptors = 64; // more than any writer puts before its terminator
// Where the fields this needs lie in a volume descriptor and a directory record.
constexpr std::size_t RootRecordAt = 156, PathTableSizeAt = 132, PathTableAt = 140;
constexpr std::size_t VolumeDatesAt[] = {813, 830, 864}; // creation, modification, effective
constexpr std::size_t RecordDateAt = 18, RecordSizeAt = 10, RecordNameSizeAt = 32, RecordNameAt = 33;

class DateSetter {
public:
    DateSetter(ImageBytes& image, std::int64_t time)
        : image_(image), civil_(ToCivil(time)), shortDate_(ShortDate(civil_)), longDate_(LongDate(civil_))
    {
    }

    void Run()
    {
        // At most 64 sectors are looked at; each must carry CD001 after its type byte, or the
        // image is refused.
        for (std::uint64_t sector = FirstDescriptor; sector < FirstDescriptor + MaxDescriptors; ++sector) {
            const std::vector<unsigned char> descriptor = Read(sector * SectorSize, SectorSize);
            if (std::string(descriptor.begin() + 1, descriptor.begin() + 6) != "CD001")
                NotIso("no volume descriptor at sector " + std::to_string(sector));
            const unsigned char type = descriptor[0];
            // Type 255 ends the set; the sector after it may hold the information block, and no
            // further descriptor is read.
            if (type == 255) {
                SetInformationBlockTime((sector + 1) * SectorSize);
                return;
            }
            // Primary (1) and supplementary (2) descriptors each have their own root and path
            // table, so each tree's folders are dated; other types pass untouched.
            if (type == 1 || type == 2)
                SetVolumeDates(sector * SectorSize, descriptor);
        }
        NotIso("no volume descriptor set terminator");
    }

private:
    std::vector<unsigned char> Read(std::uint64_t offset, std::size_t count)
    {
        std::vector<unsigned char> bytes(count);
        image_.Read(offset, bytes.data(), count);
        return bytes;
    }

    template <std::size_t N>
    void Write(std::uint64_t offset, const std::array<unsigned char, N>& bytes)
    {
        image_.Write(offset, bytes.data(), N);
    }

    void SetVolumeDates(std::uint64_t at, const std::vector<unsigned char>& descriptor)
    {
        for (std::size_t dateAt : VolumeDatesAt)
            Write(at + dateAt, longDate_);
        Write(at + RootRecordAt + RecordDateAt, shortDate_);
        // The path table names every folder of this tree, the root first.
        const std::uint32_t tableSize = Le32(&descriptor[PathTableSizeAt]);
        const std::vector<unsigned char> table =
            Read(std::uint64_t{Le32(&descriptor[PathTableAt])} * SectorSize, tableSize);
        // Each entry is 8 bytes plus its name, padded to an even length: a 3-byte name puts the
        // next entry 12 bytes on; fewer than 8 remaining bytes end the walk.
        for (std::size_t p = 0; p + 8 <= table.size();) {
            const std::size_t nameSize = table[p];
            if (nameSize == 0)
                NotIso("an empty path table entry");
            SetFolderDates(Le32(&table[p + 2]));
            p += 8 + nameSize + nameSize % 2;
        }
    }

    // Every record of the folder's extent: its own ("."), its parent's ("..") and its entries'.
    void SetFolderDates(std::uint32_t extent)
    {
        const std::uint64_t start = std::uint64_t{extent} * SectorSize;
        const std::vector<unsigned char> first = Read(start, SectorSize);
        // The first record, the folder's own, gives the extent's size, so a second read takes all
        // its sectors at once.
        const std::uint32_t extentSize = Le32(&first[RecordSizeAt]);
        const std::vector<unsigned char> records = Read(start, extentSize);
        for (std::size_t p = 0; p < records.size();) {
            const std::size_t size = records[p];
            if (size == 0) { // records never cross a sector: the rest of this one is empty
                // A zero length at 2000, for example, moves p to 2048, the next sector's start.
                p = (p / SectorSize + 1) * SectorSize;
                continue;
            }
            if (size < RecordNameAt || p + size > records.size())
                NotIso("a broken directory record");
            Write(start + p + RecordDateAt, shortDate_);
            const std::size_t nameSize = records[p + RecordNameSizeAt];
            // A pad byte follows an even-length name so the system use area starts at an even
            // offset: a 1-byte name gives 34, a 12-byte name 46.
            const std::size_t systemUse = RecordNameAt + nameSize + (nameSize % 2 == 0 ? 1 : 0);
            if (systemUse < size)
                SetSystemUseDates(start + p + systemUse, std::vector<unsigned char>(records.begin() + p + systemUse,
                                                                                    records.begin() + p + size));
            p += size;
        }
    }

    // Rock Ridge's entries after a record's name, and their continuation areas.
    void SetSystemUseDates(std::uint64_t at, const std::vector<unsigned char>& area, int depth = 0)
    {
        // The record's own area is depth 0; eight nested continuation areas are followed and a
        // ninth is taken for a loop.
        if (depth > 8)
            NotIso("continuation areas in a loop");
        for (std::size_t p = 0; p + 4 <= area.size();) {
            const std::string signature(area.begin() + p, area.begin() + p + 2);
            const std::size_t size = area[p + 2];
            // A length under 4, an entry running past the area, or the ST terminator ends this
            // area quietly rather than throwing.
            if (size < 4 || p + size > area.size() || signature == "ST")
                return;
            if (signature == "TF" && size >= 5) {
                const unsigned char flags = area[p + 4];
                // Bit 7 picks 17-byte stamps over 7-byte ones; bits 0 to 6 each mark one stamp,
                // back to back from byte 5: flags 0x06 gives short stamps at p+5 and p+12, needing
                // length 19.
                const bool longForm = flags & 0x80;
                std::size_t stampAt = p + 5;
                for (int bit = 0; bit < 7; ++bit) {
                    if (!(flags & (1 << bit)))
                        continue;
                    if (stampAt + (longForm ? LongDateSize : ShortDateSize) > p + size)
                        NotIso("a short Rock Ridge time stamp entry");
                    if (longForm)
                        Write(at + stampAt, longDate_);
                    else
                        Write(at + stampAt, shortDate_);
                    stampAt += longForm ? LongDateSize : ShortDateSize;
                }
            } else if (signature == "CE" && size >= 28) {
                // The continuation lies at its block number times 2048 plus its offset; its length
                // says how many bytes to read there.
                const std::uint64_t continuation = std::uint64_t{Le32(&area[p + 4])} * SectorSize + Le32(&area[p + 12]);
                SetSystemUseDates(continuation, Read(continuation, Le32(&area[p + 20])), depth + 1);
            }
            p += size;
        }
    }

    // libarchive's writer puts "INFO " and ctime()'s text of its time of writing first in the
    // sector after the descriptors.
    void SetInformationBlockTime(std::uint64_t at)
    {
        const std::string text = CtimeText(civil_);
        const std::vector<unsigned char> head = Read(at, 5 + text.size());
        // Without the INFO prefix the sector is left alone; with it only the text's own bytes
        // after the prefix are replaced.
        if (std::string(head.begin(), head.begin() + 5) != "INFO ")
            return;
        image_.Write(at + 5, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }

    ImageBytes& image_;
    CivilTime civil_;
    std::array<unsigned char, ShortDateSize> shortDate_;
    std::array<unsigned char, LongDateSize> longDate_;
};

} // namespace

VolumeLabel DefaultVolumeLabel(const std::string& projectFile)
{
    // The name after the last \, / or : loses its extension from the last dot, unless that dot
    // comes first: "C:\cds\my disc.obq" gives "my disc", and ".obq" stays whole.
    const std::size_t folderEnd = projectFile.find_last_of("\\/:");
    std::string name = folderEnd == std::string::npos ? projectFile : projectFile.substr(folderEnd + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    VolumeLabel label;
    for (char c : name) {
        // Lower-case letters are upper-cased without setting changed; any other character outside
        // the label set becomes _ and sets it: "my disc" gives MY_DISC, changed.
        const char upper = AsciiUpper(c);
        label.text += IsLabelCharacter(upper) ? upper : '_';
        label.changed = label.changed || !IsLabelCharacter(upper);
    }
    if (label.text.size() > MaxVolumeLabel) {
        label.text.resize(MaxVolumeLabel);
        label.changed = true;
    }
    // An empty name falls back to CDROM, which does not set changed.
    if (label.text.empty())
        label.text = "CDROM";
    return label;
}

std::optional<std::string> CheckedVolumeLabel(const std::string& label)
{
    // Unlike DefaultVolumeLabel, nothing is replaced or cut: "disc_1" gives DISC_1, while "my
    // disc" or an over-long label gives nothing.
    if (label.empty() || label.size() > MaxVolumeLabel)
        return std::nullopt;
    std::string upper;
    for (char c : label) {
        if (!IsLabelCharacter(AsciiUpper(c)))
            return std::nullopt;
        upper += AsciiUpper(c);
    }
    return upper;
}

std::int64_t ImageTime(const char* sourceDateEpoch)
{
    if (!sourceDateEpoch)
        return DefaultImageTime;
    const std::string text = sourceDateEpoch;
    const std::string why = "SOURCE_DATE_EPOCH=" + text +
                            " is no time an image can hold: it must be the seconds "
                            "since 1970-01-01 00:00 UTC, a whole number from 0 to " +
                            std::to_string(LastImageTime);
    // Twelve digits at most keep seconds below 10^12, so it cannot overflow; signs, blanks and an
    // empty value are refused, while leading zeros pass ("007" is 7).
    if (text.empty() || text.size() > 12)
        throw Error(why);
    std::int64_t seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw Error(why);
        seconds = seconds * 10 + (c - '0');
    }
    if (seconds > LastImageTime)
        throw Error(why);
    return seconds;
}

std::optional<std::string> JolietNameProblem(const std::u16string& name)
{
    // Longer names some writers put in Joliet trees anyway, but not every system reads them.
    constexpr std::size_t MaxJolietName = 64;
    if (name.size() > MaxJolietName)
        return "its name is longer than the " + std::to_string(MaxJolietName) + " characters a CD's names hold";
    for (char16_t c : name) {
        if (c < 0x20 || c == u'*' || c == u'/' || c == u':' || c == u';' || c == u'?' || c == u'\\')
            return "its name holds a character a CD's names cannot hold (control characters, * / : ; ? \\)";
    }
    return std::nullopt;
}

std::optional<std::string> JolietPathProblem(std::size_t narrowPathBytes)
{
    constexpr std::size_t MaxJolietPath = 240;
    // One byte is added to the path's length before the limit: 239 bytes pass and 240 do not.
    if (1 + narrowPathBytes > MaxJolietPath)
        return "its path is longer than the " + std::to_string(MaxJolietPath) + " bytes a CD's paths hold";
    return std::nullopt;
}

void SetImageDates(ImageBytes& image, std::int64_t time) { DateSetter(image, time).Run(); }

} // namespace orbelin
