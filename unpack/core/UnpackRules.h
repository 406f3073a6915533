#pragma once
// The unpacking program's rules as functions of their inputs: its command line, which
// entry paths it writes, and the words of its outcome.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveReader.h"

namespace orbelin {

// What the command lines that the extractor starts name (ArchiveTypes.h):
//   unrar32.exe -y x "ARCHIVE"  "TARGET"
//   unace.exe x "ARCHIVE"  "TARGET" -y
//   pkunzip /o "ARCHIVE"  "TARGET"
// Each of them overwrites existing files without asking.
struct UnpackCommand {
    std::string archive;
    std::string target;
};

// The command from the parameters after the program name (split the platform's way);
// none for any other command line. The switches' letters may be of either case; the
// program's own name does not matter, as one program serves under every name.
std::optional<UnpackCommand> ParseUnpackCommand(const std::vector<std::string>& params);

std::string UsageText();

// Why an entry of an archive is not written.
enum class Refusal {
    None,
    OutsideTarget, // absolute, drive letter, network path, or a ".." part
    DataStream,    // "name:stream" writes into another file's stream
    DeviceName,    // CON, NUL, COM1 and their kin open a device, not a file
    InvalidName,   // characters or endings Windows does not keep in a file name
    Link,
    NotAFile, // a device, a pipe or a socket
    Encrypted,
    UnsupportedMethod, // a compression method no decoder here takes
    UndecodableName,   // bytes that are no text in the archive's character set
};

struct EntryPath {
    Refusal refusal = Refusal::None;
    // The parts joined by backslashes, when not refused; empty for the target folder
    // itself (".", "./"), which a folder entry may name.
    std::wstring relative;
};

// Where an entry named so may be written inside the target folder: the entry's parts,
// separated by "/" or "\", with "." parts dropped. Works on UTF-16 or UTF-32 text alike.
EntryPath CheckEntryPath(const std::wstring& name);

// What the unpacking program does with an entry, by its header alone: where it is written, or
// why not (a name that could not be decoded, the path rule, a link or a device, password
// protection, a file that names the target folder itself). The check before an export asks the
// same, so that it passes no entry that the program refuses.
EntryPath CheckEntry(const ArchiveEntry& entry);

// The reason as the user reads it after the entry's name; detail names what it is about
// (the compression method).
std::string RefusalText(Refusal refusal, const std::string& detail = {});

// A time of the archive (seconds and nanoseconds since 1970, UTC) as a Windows FILETIME
// value (100-nanosecond steps since 1601); times before 1601 give 0.
std::uint64_t WindowsFileTime(std::int64_t seconds, long nanoseconds);

// An entry's name as a box may show it: control characters (a hostile archive's line
// breaks) as "?", and a very long name cut to its first 200 bytes and "...".
std::string DisplayName(const std::string& name);

// How an unpacking ended, and the words for it.
struct RefusedEntry {
    std::string name;
    Refusal refusal;
    std::string detail;
};

struct UnpackOutcome {
    int filesWritten = 0; // the files that are on disk: of several of one name, one
    bool cancelled = false;
    std::string failure; // what stopped the unpacking; empty when nothing did
    std::vector<RefusedEntry> refused;

    bool Succeeded() const { return !cancelled && failure.empty() && refused.empty(); }
};

// The detail of the Unsupported failure of an entry compressed by RAR 1.5, which no decoder
// here reads: its words name that compression instead of a method.
extern const char* const Rar15CompressionDetail;
// "FILE uses RAR 1.5 compression, which this program cannot unpack."
std::string Rar15Text(const std::string& entryName);

// The text of the box shown at the end; archiveName is the archive's file name.
std::string OutcomeText(const UnpackOutcome& outcome, const std::string& archiveName, const std::string& target);

std::string NotAnArchiveText(const std::string& archiveName);
// An archive whose very list of entries is encrypted.
std::string PasswordProtectedText(const std::string& archiveName);
// An entry whose data failed its check (CRC, size) or could not be read.
std::string DamagedText(const std::string& archiveName, const std::string& entryName, const std::string& detail);
// What stopped reading the archive, by the failure's kind; entryName is empty when it
// stopped between entries.
std::string FailureText(const ArchiveError& failure, const std::string& archiveName, const std::string& entryName);
// A volume of a set named on the command line that is not its first.
std::string LaterVolumeText(const std::string& volumeName, const std::string& firstName);
// A file or folder that could not be made; reason is the system's words for the error.
std::string WriteFailedText(const std::string& path, const std::string& reason);
std::string CancelQuestion();

} // namespace orbelin
