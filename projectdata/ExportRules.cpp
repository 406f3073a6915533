/*
 * Rewrites a project's paths into the form the extractor on the CD reads. A path inside the CD
 * root becomes relative to the autorun folder by replacing the upper-cased root key with "..\". An
 * icon outside the root is copied into the autorun folder by its file name. Any other path stays
 * as it is and is flagged for asking first when it names a drive.
 */
#include "CdLayout.h"
#include "WinPath.h"

namespace orbelin {

namespace {

// The key only counts as found when it ends a whole folder name: at the end of the text, or before
// a backslash, a space or a quote.
bool EndsAtFolderBoundary(const std::string& text, std::size_t end)
{
    return end == text.size() || text[end] == '\\' || text[end] == ' ' || text[end] == '"';
}

} // namespace

std::string CdRootFolder(const std::string& shownFolder)
{
    if (!shownFolder.empty() && shownFolder.back() == '\\')
        return shownFolder.substr(0, shownFolder.size() - 1);
    return shownFolder;
}

std::string CdRootKey(const std::string& cdRootFolder) { return AsciiUpper(cdRootFolder); }

std::optional<std::string> MakeCdRelative(const std::string& path, const std::string& cdRootKey)
{
    if (cdRootKey.empty())
        return std::nullopt;
    std::string text = AsciiUpper(path);
    std::size_t at = text.find(cdRootKey);
    // Example: key "D:\CD" and path "d:\cdx\a;d:\cd\b" upper-cased; the first hit ends before "X",
    // so the search moves on to the hit at 7, which ends before a backslash.
    while (at != std::string::npos && !EndsAtFolderBoundary(text, at + cdRootKey.size()))
        at = text.find(cdRootKey, at + 1);
    if (at == std::string::npos)
        return std::nullopt;
    // "D:\CD\SETUP.EXE" becomes "..\\SETUP.EXE", and collapsing the doubled backslashes gives
    // "..\SETUP.EXE"; the whole result stays upper-cased.
    text.replace(at, cdRootKey.size(), "..\\");
    return CollapseRuns(text, '\\');
}

ExportValue RewriteExportValue(RewriteKind kind, const std::string& value, const std::string& cdRootKey)
{
    if (std::optional<std::string> relative = MakeCdRelative(value, cdRootKey))
        return {*relative, false, {}};
    if (kind == RewriteKind::Icon) {
        // The file name as Windows reads the path, so that a copy to R0\autorun\NAME never
        // lands outside that folder.
        const std::string source = AsciiUpper(value);
        return {FileNameOf(source), false, source};
    }
    // Only here can askFirst be true, so only a value that neither lies under the root nor is an
    // icon can trigger the keep question.
    return {value, NamesDrive(value), {}};
}

} // namespace orbelin
