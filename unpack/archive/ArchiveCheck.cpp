/*
 * Reads an archive the way the unpacking program does, without writing anything, and returns its
 * findings as short sentences. Check opens the first volume to detect the format and stops at once
 * if the path is a later volume of a set. It then walks the entries with the chosen reader,
 * collects entries that are refused, and ends at the first failure. At most ten refusals are
 * listed, followed by a count of the rest, and the failure text comes last.
 */
#include "ArchiveCheck.h"

#include <algorithm>

#include "IoError.h"
#include "OpenArchive.h"
#include "UnpackRules.h"
#include "VolumeNames.h"
#include "WinPath.h"

namespace orbelin {

namespace {

// A hostile archive may hold thousands of entries that are refused: the findings name the
// first ones, as the unpacking program's box does.
constexpr std::size_t ShownRefusals = 10;

// Without the full stop of the unpacking program's sentences, as the check's other findings.
std::string AsFinding(std::string text)
{
    // Empty text is returned unchanged, and only one trailing full stop is removed, so "Damaged."
    // becomes "Damaged".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

ArchiveReaderCheck::ArchiveReaderCheck(VolumesOf volumes, NameDecoder decodeName, NameShower showName)
    : volumes_(std::move(volumes)), decodeName_(std::move(decodeName)), showName_(std::move(showName))
{
}

// As the unpacking program reads an archive (Unpacker::Run and Unpack), writing nothing.
std::vector<std::string> ArchiveReaderCheck::Check(const std::string& path, bool decodeEveryEntry,
                                                   const ReadProgress& progress)
{
    const std::string archiveName = FileNameOf(path);
    std::vector<RefusedEntry> refused;
    std::string failure;
    std::string entryName; // the entry being read, for the words of a failure
    try {
        ArchiveSignature signature;
        std::uint64_t size = 0;
        {
            // The first volume is opened with an unknown format only to read its signature and
            // size; the scope closes it before the set is opened with the detected format.
            const std::unique_ptr<ByteSource> start = volumes_(path, ArchiveFormat::Unknown)(0);
            std::string head(SignatureSize, '\0');
            head.resize(start->Read(head.data(), head.size()));
            signature = DetectArchive(head);
            size = start->Size();
        }
        // Checking a later volume of a set gives a single finding naming the first volume, or an
        // empty name when none can be derived.
        if (signature.volume && VolumeIndex(path, signature.format) > 0)
            return {AsFinding(LaterVolumeText(archiveName,
                                              FileNameOf(VolumeName(path, signature.format, 0).value_or(""))))};
        const VolumeOpener volumes = volumes_(path, signature.format);
        // The progress total is the whole set's size for a multi-volume archive and the single
        // file's size otherwise.
        const std::uint64_t total = signature.volume ? VolumeSetSize(volumes) : size;
        const std::unique_ptr<ArchiveReader> reader = OpenArchiveReader(volumes, decodeName_);
        ArchiveEntry entry;
        for (;;) {
            // Cleared before each header is read, so a failure while reading a header is not
            // blamed on the previous entry.
            entryName.clear();
            if (!reader->NextEntry(entry))
                break;
            entryName = DisplayName(entry.name.empty() ? entry.nameForShow : showName_(entry.name));
            const EntryPath checked = CheckEntry(entry);
            if (checked.refusal != Refusal::None) {
                refused.push_back({entryName, checked.refusal, ""});
            } else if (entry.kind == ArchiveEntry::Kind::File) {
                // The readers learn whether they decode an entry's method where its data begin.
                try {
                    const void* block = nullptr;
                    std::size_t blockSize = 0;
                    // Without decodeEveryEntry, the loop stops after the first block, which is
                    // enough for a reader to reject an unsupported method.
                    while (reader->NextBlock(block, blockSize) && decodeEveryEntry)
                        progress(reader->BytesRead(), total);
                } catch (const ArchiveError& error) {
                    // Only an unsupported method refuses just this entry; any other archive error
                    // ends the whole check through the outer catch.
                    if (error.kind() != ArchiveError::Kind::Unsupported)
                        throw;
                    refused.push_back({entryName, Refusal::UnsupportedMethod, error.detail()});
                }
            }
            progress(reader->BytesRead(), total);
        }
    } catch (const ArchiveError& error) {
        failure = FailureText(error, archiveName, entryName);
    } catch (const IoError& error) {
        failure = FileNameOf(error.path()) + " could not be read (" + FileErrorText(error.code()) + ")";
    } catch (const std::exception& error) {
        failure = DamagedText(archiveName, entryName, error.what());
    }

    std::vector<std::string> findings;
    // With 13 refusals, 10 lines are listed and then "and 3 more entries will not be installed".
    for (std::size_t i = 0; i < std::min(refused.size(), ShownRefusals); ++i)
        findings.push_back(refused[i].name +
                           " will not be installed: " + RefusalText(refused[i].refusal, refused[i].detail));
    if (refused.size() > ShownRefusals)
        findings.push_back("and " + std::to_string(refused.size() - ShownRefusals) +
                           " more entries will not be installed");
    // failure stays empty unless something threw, so a clean read gives only refusal findings or
    // none at all.
    if (!failure.empty())
        findings.push_back(AsFinding(failure));
    return findings;
}

} // namespace orbelin
