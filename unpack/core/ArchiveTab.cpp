/*
 * Turns a dropped file into a tab or a refusal. DetectArchive reads the format and volume flag
 * from the first bytes, TabCompressionOf maps the format to a compression type, and the file's
 * name gives the tab's name. A later volume of a set is refused, and the refusal carries the path
 * of the set's first volume.
 */
#include "ArchiveTab.h"

#include "UnpackRules.h"
#include "VolumeNames.h"
#include "WinPath.h"

namespace orbelin {

std::optional<Compression> TabCompressionOf(ArchiveFormat format)
{
    switch (format) {
    case ArchiveFormat::Rar4:
    case ArchiveFormat::Rar5: return Compression::Rar;
    case ArchiveFormat::Ace: return Compression::Ace;
    case ArchiveFormat::Zip:
    case ArchiveFormat::SevenZip:
    case ArchiveFormat::Cab: return Compression::Zip;
    case ArchiveFormat::Unknown: break;
    }
    return std::nullopt;
}

ArchiveTab TabForArchive(const std::string& path, const std::string& firstBytes)
{
    const std::string file = FileNameOf(path);
    const ArchiveSignature signature = DetectArchive(firstBytes);
    const std::optional<Compression> compression = TabCompressionOf(signature.format);
    if (!compression)
        return {std::nullopt,
                file + " is no archive that Install unpacks (ZIP, RAR, 7z, CAB or ACE), and no project file (.obq).",
                ""};
    // Only a volume flag together with an index above 0 refuses the file; when VolumeName gives no
    // first name, firstVolume stays empty.
    if (signature.volume && VolumeIndex(path, signature.format) > 0) {
        const std::string first = VolumeName(path, signature.format, 0).value_or("");
        return {std::nullopt, LaterVolumeText(file, FileNameOf(first)), first};
    }
    std::string name =
        signature.volume ? SetName(path, signature.format) : file.substr(0, file.size() - ExtensionOf(file).size());
    // An empty set name, or a file name that is all extension, falls back to the whole file name.
    if (name.empty())
        name = file;
    ListType tab;
    tab.TabName = name;
    tab.CompType = ArchiveTypeOf(*compression).compType;
    tab.CompFile = path;
    return {tab, "", ""};
}

} // namespace orbelin
