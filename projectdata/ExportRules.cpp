#include "Export.h"

namespace orbelin {

namespace {

std::string AsciiUpper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool EndsAtFolderBoundary(const std::string& text, std::size_t end)
{
    return end == text.size() || text[end] == '\\' || text[end] == ' ' || text[end] == '"';
}

bool NamesADrive(const std::string& value) { return value.size() >= 2 && value[1] == ':'; }

// The file name as Windows reads the path: after the last backslash, slash or drive colon,
// so that a copy to R0\autorun\NAME never lands outside that folder.
std::string FileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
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
    while (at != std::string::npos && !EndsAtFolderBoundary(text, at + cdRootKey.size()))
        at = text.find(cdRootKey, at + 1);
    if (at == std::string::npos)
        return std::nullopt;
    text.replace(at, cdRootKey.size(), "..\\");
    for (std::size_t pair = text.find("\\\\"); pair != std::string::npos; pair = text.find("\\\\", pair))
        text.erase(pair, 1);
    return text;
}

ExportValue RewriteExportValue(RewriteKind kind, const std::string& value, const std::string& cdRootKey)
{
    if (std::optional<std::string> relative = MakeCdRelative(value, cdRootKey))
        return {*relative, false, {}};
    if (kind == RewriteKind::Icon) {
        const std::string source = AsciiUpper(value);
        return {FileNameOf(source), false, source};
    }
    return {value, NamesADrive(value), {}};
}

} // namespace orbelin
