/*
 * Works out, from a volume's file name alone, which volume of a RAR or ACE set it is and what the
 * set's other volumes are called, and opens a set's volumes one by one. Two namings are handled: a
 * letter-and-digits extension (ExtensionNaming, with RarNaming and AceNaming) and RAR's
 * NAME.partN.rar (PartOf). VolumeIndex, VolumeName and SetName try the part naming first unless
 * the format is ACE. VolumesNamed builds its opener on VolumeName, and VolumeSetSize walks any
 * VolumeOpener from index 0 until a volume fails to open.
 */
#include "VolumeNames.h"

#include "IoError.h"
#include "WinPath.h"

namespace orbelin {

namespace {

// How a format names the volumes after its first one: a letter and two digits as their
// extension, the letter going on to lastLetter after 99 (RAR: r00 ... r99, s00 ... z99),
// or the digits growing past two where it stops (ACE: c99, c100).
struct ExtensionNaming {
    // Written out as it is for volume 0; ExtensionName raises it to upper case when the given
    // extension starts with an upper-case letter.
    const char* first; // the first volume's extension, in lower case
    char letter;
    char lastLetter;
};

// RAR's letters r to z give nine blocks of 100 names, volumes 1 to 900 (r00 to z99); ACE's single
// letter lets its digits widen instead.
constexpr ExtensionNaming RarNaming{"rar", 'r', 'z'};
constexpr ExtensionNaming AceNaming{"ace", 'c', 'c'};

// Plain ASCII case mapping that does not depend on the C locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when text spells word from position at, ignoring the text's case; word must be lower case,
// and text too short to hold it gives false.
bool SameLetters(const std::string& text, std::size_t at, const char* word)
{
    for (std::size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() || Lower(text[at + i]) != word[i])
            return false;
    return true;
}

// An empty tail gives false, so at least one digit is required.
bool AllDigits(const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return from < text.size();
}

// Pads with zeros but never cuts: Digits(7, 2) is "07", Digits(100, 2) is "100".
std::string Digits(unsigned number, std::size_t width)
{
    const std::string digits = std::to_string(number);
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

// Where the name's extension begins (after its dot); the path's length when it has none.
std::size_t ExtensionStart(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder's name, so "dir.x\file" has no
    // extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path.size();
    return dot + 1;
}

// NAME.partN.rar: N's place and value.
struct PartNumber {
    // start is the index of N's first digit and width its count of digits, kept so that another
    // number can be written with the same width.
    std::size_t start;
    std::size_t width;
    unsigned number;
};

std::optional<PartNumber> PartOf(const std::string& path)
{
    const std::size_t extension = ExtensionStart(path);
    // Only an extension of exactly three letters spelling rar, in any case, can carry a part
    // number.
    if (extension == path.size() || path.size() - extension != 3 || !SameLetters(path, extension, "rar"))
        return std::nullopt;
    const std::size_t end = extension - 1;
    std::size_t start = end;
    while (start > 0 && IsDigit(path[start - 1]))
        --start;
    // start < 5 keeps start - 5 from wrapping before ".part" is compared; at most nine digits keep
    // the value within what stoul returns. For "a.part01.rar", start is 6, width 2 and number 1.
    if (start == end || end - start > 9 || start < 5 || !SameLetters(path, start - 5, ".part"))
        return std::nullopt;
    const unsigned number = static_cast<unsigned>(std::stoul(path.substr(start, end - start)));
    // Part 0 is refused so that VolumeIndex's number - 1 cannot wrap round.
    if (number == 0)
        return std::nullopt;
    return PartNumber{start, end - start, number};
}

// The volume that an extension such as r00 or c12 names: 1 for the second volume.
unsigned ExtensionIndex(const std::string& path, const ExtensionNaming& naming)
{
    const std::size_t start = ExtensionStart(path);
    // A letter followed by digits only is needed; "Game.rar" or a name without an extension gives
    // 0, the same as the first volume.
    if (path.size() - start < 3 || !AllDigits(path, start + 1))
        return 0;
    const char letter = Lower(path[start]);
    if (letter < naming.letter || letter > naming.lastLetter)
        return 0;
    const std::size_t digits = path.size() - start - 1;
    // Exactly two digits unless the naming has a single letter, as ACE's does, where they may grow
    // up to nine.
    if (digits < 2 || digits > 9 || (digits > 2 && naming.letter != naming.lastLetter))
        return 0;
    // Each letter past the first is 100 volumes on: "Game.s05" gives 1 + 100 + 5 = 106, "x.c100"
    // gives 1 + 0 + 100 = 101.
    return 1 + static_cast<unsigned>(letter - naming.letter) * 100 +
           static_cast<unsigned>(std::stoul(path.substr(start + 1)));
}

std::optional<std::string> ExtensionName(const std::string& path, const ExtensionNaming& naming, unsigned index)
{
    const std::size_t start = ExtensionStart(path);
    // All letters written follow the case of the given extension's first character: "GAME.R00"
    // with index 0 gives "GAME.RAR".
    const bool upper = start < path.size() && path[start] >= 'A' && path[start] <= 'Z';
    const auto cased = [upper](char c) { return upper ? Upper(c) : c; };
    std::string name = path.substr(0, start) + (start == path.size() ? "." : "");
    if (index == 0) {
        for (const char* c = naming.first; *c; ++c)
            name += cased(*c);
        return name;
    }
    // The number written is one less than the index: index 1 is r00 or c00.
    const unsigned count = index - 1;
    if (naming.letter == naming.lastLetter)
        return name + cased(naming.letter) + Digits(count, 2);
    const unsigned step = count / 100;
    // For RAR, index 901 gives count 900 and step 9, beyond 'z' - 'r' = 8, so there is no name;
    // index 106 gives step 1 and "s05".
    if (step > static_cast<unsigned>(naming.lastLetter - naming.letter))
        return std::nullopt;
    return name + cased(static_cast<char>(naming.letter + step)) + Digits(count % 100, 2);
}

} // namespace

unsigned VolumeIndex(const std::string& path, ArchiveFormat format)
{
    if (format == ArchiveFormat::Ace)
        return ExtensionIndex(path, AceNaming);
    // The part naming wins when it matches: "GAME.part3.rar" is 2.
    if (const auto part = PartOf(path))
        return part->number - 1;
    return ExtensionIndex(path, RarNaming);
}

std::optional<std::string> VolumeName(const std::string& path, ArchiveFormat format, unsigned index)
{
    if (format == ArchiveFormat::Ace)
        return ExtensionName(path, AceNaming, index);
    if (const auto part = PartOf(path)) {
        // The new number keeps at least the given width: from "x.part01.rar", index 9 gives
        // "part10" and index 99 gives "part100".
        const std::string digits = Digits(index + 1, part->width);
        return path.substr(0, part->start) + digits + path.substr(part->start + part->width);
    }
    return ExtensionName(path, RarNaming, index);
}

std::string SetName(const std::string& path, ArchiveFormat format)
{
    const std::string name = FileNameOf(path);
    if (const auto part = format == ArchiveFormat::Ace ? std::nullopt : PartOf(name))
        return name.substr(0, part->start - std::string(".part").size());
    const std::size_t extension = ExtensionStart(name);
    return extension == name.size() ? name : name.substr(0, extension - 1);
}

// The opener keeps its own copies of path, format and openFile. Volume 0 opens path as given, even
// when its name fits neither naming; an index with no name throws MissingVolume by its 1-based
// number, such as "volume 902 of GAME.rar" for index 901.
VolumeOpener VolumesNamed(const std::string& path, ArchiveFormat format, FileOpener openFile)
{
    return [path, format, openFile](unsigned index) {
        const std::optional<std::string> name = index == 0 ? path : VolumeName(path, format, index);
        if (!name)
            throw ArchiveError(ArchiveError::Kind::MissingVolume,
                               "volume " + std::to_string(index + 1) + " of " + FileNameOf(path));
        return openFile(*name);
    };
}

// Each volume is held only for the statement that reads its size. The loop ends only when opening
// or sizing throws ArchiveError or IoError, returning the sum of the volumes before that one; any
// other exception passes to the caller.
std::uint64_t VolumeSetSize(const VolumeOpener& volumes)
{
    std::uint64_t total = 0;
    for (unsigned index = 0;; ++index) {
        try {
            total += volumes(index)->Size();
        } catch (const ArchiveError&) {
            return total;
        } catch (const IoError&) {
            return total;
        }
    }
}

} // namespace orbelin
