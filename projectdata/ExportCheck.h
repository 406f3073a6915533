#pragma once
// The check before export: what will not work on the CD made from a project, found before
// anything is written, each path looked for where the extractor on the CD will look for it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "ProjectData.h"

namespace orbelin {

// One thing that will not work: the file it concerns (empty when none) and what is wrong.
struct Finding {
    std::string file;
    std::string text;

    bool operator==(const Finding&) const = default;
};

// The bytes of one archive read so far, of its total.
using ReadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Thrown by a progress handler to stop the check (the user's Cancel): it passes through the
// check and the export, which then has written nothing. Not a std::exception, so that no
// handler of failures takes it for one.
struct CheckStopped {};

// The part of the check that reads archives: the unpacking program's own reader, handed to the
// check by the program that runs it, so that the check passes nothing that program refuses.
class ArchiveContentCheck {
public:
    virtual ~ArchiveContentCheck() = default;
    // What the unpacking program would refuse in the archive at path (which exists), one text
    // each: a format it does not read, a method it does not decode, a volume of the set that is
    // missing, entries its path rule refuses, password-protected entries. With decodeEveryEntry,
    // every entry's data are also decoded and their CRC checked.
    virtual std::vector<std::string> Check(const std::string& path, bool decodeEveryEntry,
                                           const ReadProgress& progress) = 0;
};

// Where the check reads the project's paths.
struct CheckPlace {
    // The CD root as the export takes it (the folder shown, see CdRootFolder); empty: the
    // paths as the editor's test run meets them, from baseDir.
    std::string cdRoot;
    // The folder the programs come from (the editor's, or orbelin's --from): relative icon
    // paths count from it, and without a CD root every relative path does.
    std::string baseDir;
};

// How far the reading of the archives has come: archive `index` (from 0) of `count`, done of
// total bytes of its volumes; once with both 0 as its reading begins.
struct CheckProgress {
    std::size_t index = 0;
    std::size_t count = 0;
    std::string archive;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

struct CheckOptions {
    ArchiveContentCheck* archives = nullptr; // none: archives are checked for their place only
    bool decodeEveryEntry = false;
    std::function<void(const CheckProgress&)> progress;
};

// The findings in the project's order: a project without a tab; for each tab, an archive not
// named or not where the extractor looks for it, a compression type for which the extractor
// starts no unpacking program, an icon not where it is looked for, then what the archives'
// reader finds (once per archive); for each extra button, an empty command or one whose file
// is not where the extractor looks for it. A bare program name ("notepad") is not checked: the
// system may find it on the user's computer.
std::vector<Finding> CheckProject(const ProjectData& project, const CheckPlace& place, FileSystem& files,
                                  const CheckOptions& options = {});

} // namespace orbelin
