/*
 * Holds the rules of the unpacking program that need no platform: matching the command line
 * against ArchiveTypes, checking an entry's stored name against Windows' path rules before
 * anything is written, and composing each message a box shows. CheckEntry builds on
 * CheckEntryPath, and OutcomeText builds on RefusedLine and RefusalText, so a refusal's wording
 * lives in one place. FailureText turns an ArchiveError into its sentence by the error's kind.
 */
#include "UnpackRules.h"

#include <algorithm>

#include "ArchiveTypes.h"

namespace orbelin {

namespace {

// Only ASCII A to Z are lowered, so the bytes of other characters, UTF-8 included, pass unchanged.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// Splits on single blanks and drops the empty words that repeated blanks leave; find returns npos,
// which lies past the end, and min turns it into the text's size. "x  -y" gives "x" and "-y".
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The command as a user types it: "unrar32", "pkunzip".
std::string ProgramStem(std::string command)
{
    // ".exe" is stripped in any case, and only from a longer name: "UNRAR32.EXE" gives "UNRAR32".
    if (command.size() > 4 && Lower(command.substr(command.size() - 4)) == ".exe")
        command.resize(command.size() - 4);
    return command;
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

// Windows opens a device for these names, with or without an extension, and whatever
// blanks follow the name; COM and LPT take the superscript digits 1, 2 and 3 as well.
bool IsDeviceName(const std::wstring& part)
{
    // The stem is the part before its first dot, with blanks trimmed from its end and letters
    // uppercased, so "con .txt" and "Nul" are both devices.
    std::wstring stem = part.substr(0, part.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), Upper);
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* device : devices)
        if (stem == device)
            return true;
    // A numbered device needs exactly four characters: "COM1" and "LPT9" match, "COM10" does not.
    const wchar_t digit = stem.size() == 4 ? stem[3] : L'\0';
    const bool numbered =
        (digit >= L'0' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' || digit == L'\u00b3';
    return numbered && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0);
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsRar15(const std::string& detail) { return detail == Rar15CompressionDetail; }

// One line of the end box's list: the entry's name and why it was not written.
std::string RefusedLine(const RefusedEntry& entry)
{
    // A RAR 1.5 refusal gets its own sentence instead of the generic reason.
    if (entry.refusal == Refusal::UnsupportedMethod && IsRar15(entry.detail))
        return Rar15Text(entry.name);
    return entry.name + ": " + RefusalText(entry.refusal, entry.detail) + ".";
}

} // namespace

// IsRar15 compares a detail with this exact text, so only a detail equal to it gets Rar15Text's
// wording.
const char* const Rar15CompressionDetail = "RAR 1.5 compression";

std::string Rar15Text(const std::string& entryName)
{
    return entryName + " uses RAR 1.5 compression, which this program cannot unpack.";
}

// Types are tried in ArchiveTypes order. For each, params must be its before words, then the
// archive, the folder and its after words, in exactly that count, with the words matched
// regardless of case; the first type that fits wins. With one before word and one after word, four
// params are needed: params[1] is the archive and params[2] the folder.
std::optional<UnpackCommand> ParseUnpackCommand(const std::vector<std::string>& params)
{
    for (const ArchiveType& type : ArchiveTypes) {
        const std::vector<std::string> before = Words(type.before), after = Words(type.after);
        if (params.size() != before.size() + 2 + after.size())
            continue;
        const auto matches = [&](const std::vector<std::string>& words, std::size_t from) {
            for (std::size_t i = 0; i < words.size(); ++i)
                if (Lower(params[from + i]) != Lower(words[i]))
                    return false;
            return true;
        };
        if (matches(before, 0) && matches(after, before.size() + 2))
            return UnpackCommand{params[before.size()], params[before.size() + 1]};
    }
    return std::nullopt;
}

std::string UsageText()
{
    std::string text = "Unpacks an archive into a folder, overwriting files of the same name:\n\n";
    // The after words are added only when the type has any.
    for (const ArchiveType& type : ArchiveTypes)
        text += "    " + ProgramStem(type.command) + " " + type.before + " \"ARCHIVE\" \"FOLDER\"" +
                (*type.after ? std::string(" ") + type.after : "") + "\n";
    return text + "\nThe archive may be a ZIP, RAR, ACE, 7z or CAB archive, whatever the program's name; of a set "
                  "of RAR or ACE volumes, name the first. The folder is made when it does not exist.";
}

// Refuses a name that is empty, starts with a separator, names a drive ("C:") or holds any other
// colon. It then walks the parts on either separator and joins the kept ones with backslashes:
// "a/./b\c/" gives "a\b\c".
EntryPath CheckEntryPath(const std::wstring& name)
{
    if (name.empty() || IsSeparator(name.front()))
        return {Refusal::OutsideTarget, {}};
    const std::size_t colon = name.find(L':');
    if (colon != std::wstring::npos)
        return {colon == 1 && IsDriveLetter(name[0]) ? Refusal::OutsideTarget : Refusal::DataStream, {}};

    EntryPath result;
    std::size_t start = 0;
    // The test is <= so that the part after the last separator is handled too; after a closing
    // separator that part is empty and skipped.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        const std::wstring part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".")
            continue; // "a//b", "a/./b" and a folder's closing separator
        if (part == L"..")
            return {Refusal::OutsideTarget, {}};
        if (IsDeviceName(part))
            return {Refusal::DeviceName, {}};
        // Windows drops a name's closing dots and blanks (so ".. " would climb too).
        if (part.back() == L'.' || part.back() == L' ')
            return {Refusal::InvalidName, {}};
        // Control characters below 32, and any of < > " | ? *, make the part invalid.
        for (wchar_t c : part)
            if (c < 32 || std::wstring(L"<>\"|?*").find(c) != std::wstring::npos)
                return {Refusal::InvalidName, {}};
        if (!result.relative.empty())
            result.relative += L'\\';
        result.relative += part;
    }
    // A name such as "./" passes here with an empty path; CheckEntry then refuses it when the
    // entry is a file.
    return result;
}

// Checks an undecodable name first, then the path, then the entry's kind and encryption; a folder
// may map onto the target itself, but a file may not. Any refusal clears the path, so a refused
// entry carries none.
EntryPath CheckEntry(const ArchiveEntry& entry)
{
    if (entry.name.empty())
        return {Refusal::UndecodableName, {}};
    EntryPath path = CheckEntryPath(entry.name);
    if (path.refusal != Refusal::None)
        return path;
    if (entry.kind == ArchiveEntry::Kind::Link)
        path.refusal = Refusal::Link;
    else if (entry.kind == ArchiveEntry::Kind::Other)
        path.refusal = Refusal::NotAFile;
    else if (entry.encrypted)
        path.refusal = Refusal::Encrypted;
    else if (path.relative.empty() && entry.kind == ArchiveEntry::Kind::File)
        path.refusal = Refusal::InvalidName;
    if (path.refusal != Refusal::None)
        path.relative.clear();
    return path;
}

// detail is used only for an unsupported method.
std::string RefusalText(Refusal refusal, const std::string& detail)
{
    switch (refusal) {
    case Refusal::None: return "";
    case Refusal::OutsideTarget: return "it would be written outside the folder";
    case Refusal::DataStream: return "it names a data stream of another file";
    case Refusal::DeviceName: return "it is the name of a device";
    case Refusal::InvalidName: return "it is not a valid file name";
    case Refusal::Link: return "it is a link";
    case Refusal::NotAFile: return "it is not a file or a folder";
    case Refusal::Encrypted: return "it is password-protected";
    case Refusal::UnsupportedMethod: return "it uses a compression method this program cannot unpack (" + detail + ")";
    case Refusal::UndecodableName: return "its name is no valid text in the archive's character set";
    }
    return "";
}

// Seconds and nanoseconds since 1970 become 100-ns steps since 1601, and a time before 1601 gives
// 0. Seconds 0 and nanoseconds 0 give 11644473600 × 10000000 = 116444736000000000; nanoseconds are
// truncated to whole steps.
std::uint64_t WindowsFileTime(std::int64_t seconds, long nanoseconds)
{
    constexpr std::int64_t secondsFrom1601To1970 = 11644473600;
    if (seconds < -secondsFrom1601To1970)
        return 0;
    return static_cast<std::uint64_t>(seconds + secondsFrom1601To1970) * 10000000u +
           static_cast<std::uint64_t>(nanoseconds / 100);
}

// A name longer than 200 bytes is cut to 200 and given "...", which makes 203 bytes in all;
// control bytes and DEL become "?", so the box's text keeps its lines.
std::string DisplayName(const std::string& name)
{
    constexpr std::size_t longest = 200;
    std::string shown = name.size() > longest ? name.substr(0, longest) + "..." : name;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return shown;
}

// A success is a single sentence. Otherwise the text has the cancelled or incomplete header, the
// failure, a password sentence when any refusal is Encrypted, and at most ten refused lines, and
// the count of files always closes it. Thirteen refusals show ten lines and "and 3 more."
std::string OutcomeText(const UnpackOutcome& outcome, const std::string& archiveName, const std::string& target)
{
    const std::string files = outcome.filesWritten == 1 ? "1 file" : std::to_string(outcome.filesWritten) + " files";
    if (outcome.Succeeded())
        return files + " of " + archiveName + " installed in " + target + ".";

    // Cancelled is checked first, so it wins when both hold.
    std::string text = outcome.cancelled ? "Installing " + archiveName + " was cancelled."
                                         : archiveName + " was not installed completely.";
    if (!outcome.failure.empty())
        text += "\n\n" + outcome.failure;
    if (!outcome.refused.empty()) {
        const bool encrypted =
            std::any_of(outcome.refused.begin(), outcome.refused.end(),
                        [](const RefusedEntry& entry) { return entry.refusal == Refusal::Encrypted; });
        if (encrypted)
            text += "\n\n" + PasswordProtectedText(archiveName);
        text += "\n\nNot installed:";
        // A hostile archive may refuse thousands: the box names the first ones.
        constexpr std::size_t shown = 10;
        for (std::size_t i = 0; i < outcome.refused.size() && i < shown; ++i)
            text += "\n" + RefusedLine(outcome.refused[i]);
        if (outcome.refused.size() > shown)
            text += "\nand " + std::to_string(outcome.refused.size() - shown) + " more.";
    }
    return text + "\n\n" + files + " installed in " + target + ".";
}

std::string NotAnArchiveText(const std::string& archiveName)
{
    return archiveName + " is not an archive this program can unpack (ZIP, RAR, ACE, 7z, CAB), or it is damaged.";
}

std::string PasswordProtectedText(const std::string& archiveName)
{
    return archiveName + " is password-protected: this program cannot unpack its protected files.";
}

std::string DamagedText(const std::string& archiveName, const std::string& entryName, const std::string& detail)
{
    const std::string where = entryName.empty() ? archiveName : entryName + " in " + archiveName;
    return "The archive is damaged: " + where + " could not be read (" + detail + ").";
}

// where names the entry within the archive when entryName is given, and the archive alone
// otherwise.
std::string FailureText(const ArchiveError& failure, const std::string& archiveName, const std::string& entryName)
{
    const std::string where = entryName.empty() ? archiveName : entryName + " in " + archiveName;
    switch (failure.kind()) {
    case ArchiveError::Kind::NotAnArchive: return NotAnArchiveText(archiveName);
    case ArchiveError::Kind::Damaged: return DamagedText(archiveName, entryName, failure.detail());
    case ArchiveError::Kind::EndsEarly: return "The archive ends early: " + where + " is cut off.";
    case ArchiveError::Kind::Unsupported:
        if (IsRar15(failure.detail()))
            return Rar15Text(where);
        return where + " uses a compression method this program cannot unpack (" + failure.detail() + ").";
    case ArchiveError::Kind::Encrypted: return PasswordProtectedText(archiveName);
    case ArchiveError::Kind::MissingVolume: return failure.detail() + " is missing.";
    }
    // Reached only by a kind outside the enum's values, which then reads as damage.
    return DamagedText(archiveName, entryName, failure.detail());
}

std::string LaterVolumeText(const std::string& volumeName, const std::string& firstName)
{
    return volumeName + " is not the first volume of its set: start with " + firstName + ".";
}

// Adds the closing period unless the reason already ends with one, so "Disk full." is not doubled.
std::string WriteFailedText(const std::string& path, const std::string& reason)
{
    const bool stopped = !reason.empty() && reason.back() == '.';
    return path + " could not be written: " + reason + (stopped ? "" : ".");
}

std::string CancelQuestion() { return "Stop installing? The files installed so far stay."; }

} // namespace orbelin
