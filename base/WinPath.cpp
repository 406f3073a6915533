/*
 * Windows path handling on plain strings, without touching the file system: ASCII-only case
 * folding, tests for drive, network and rooted paths, and resolution against a current folder.
 * ResolvePath joins the path to root or folder, then WithoutDotParts walks its parts keeping a
 * stack of where each kept part starts, so that ".." cuts back to it; ResolveFrom only joins.
 */
#include "WinPath.h"

#include <algorithm>
#include <vector>

namespace orbelin {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool NamesDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

bool IsFullPath(const std::string& path) { return NamesDrive(path) || path.starts_with("\\\\"); }

bool IsRelativePath(const std::string& path)
{
    const bool fromRoot = !path.empty() && (path[0] == '\\' || path[0] == '/');
    return !fromRoot && !NamesDrive(path);
}

std::size_t RootLength(const std::string& path)
{
    if (NamesDrive(path))
        return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
    if (path.starts_with("\\\\")) {
        const std::size_t server = path.find('\\', 2);
        const std::size_t share = server == std::string::npos ? server : path.find('\\', server + 1);
        // For "\\srv\share\x" the server ends at the backslash at index 5 and the share at 11,
        // giving 12; with no backslash after the share, or none after the server, the whole path
        // counts as root.
        return share == std::string::npos ? path.size() : share + 1;
    }
    return 0;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + "\\" + name;
}

// "." and ".." parts and empty ones taken out after the path's root.
std::string WithoutDotParts(const std::string& path)
{
    std::size_t rootEnd = RootLength(path);
    // RootLength accepts only a backslash after the drive, so a "C:/" root is widened to 3 here; a
    // path starting with a single separator keeps that separator as its root.
    if (NamesDrive(path) && path.size() >= 3 && IsSeparator(path[2]))
        rootEnd = 3;
    else if (rootEnd == 0 && !path.empty() && IsSeparator(path[0]))
        rootEnd = 1;
    std::string resolved = path.substr(0, rootEnd);
    std::vector<std::size_t> partStarts; // where each part kept begins in resolved, its separator first
    for (std::size_t start = rootEnd; start <= path.size();) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        if (name == "..") {
            // A ".." with no kept part before it is dropped, so "C:\..\a" resolves to "C:\a".
            if (!partStarts.empty()) {
                resolved.resize(partStarts.back());
                partStarts.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            partStarts.push_back(resolved.size());
            // The separator written before the name, but none right after a root ("C:\\", or the "C:"
            // of a path from the drive's current folder).
            const bool afterRoot = resolved.empty() || IsSeparator(resolved.back()) || resolved.size() == rootEnd;
            // For "C:a/b", rootEnd is 2: "a" follows the root and gets no separator, then "b" gets
            // the slash written before it, giving "C:a/b".
            if (!afterRoot)
                resolved += IsSeparator(path[start - 1]) ? path[start - 1] : '\\';
            resolved += name;
        }
        start = end + 1;
    }
    return resolved;
}

} // namespace

std::string ResolvePath(const std::string& root, const std::string& folder, const std::string& path)
{
    if (IsFullPath(path))
        return WithoutDotParts(path);
    if (!path.empty() && IsSeparator(path[0]))
        return WithoutDotParts(root.empty() ? path : Joined(root, path.substr(1)));
    return WithoutDotParts(Joined(folder, path));
}

std::string ResolveFrom(const std::string& folder, const std::string& path)
{
    if (IsFullPath(path))
        return path;
    const bool fromRoot = !path.empty() && IsSeparator(path[0]);
    std::size_t keep = fromRoot ? RootLength(folder) : folder.size();
    // Trailing separators are trimmed so that folder "C:\" with path "\x" gives "C:\x", and folder
    // "C:\dir\" with path "x" gives "C:\dir\x".
    while (keep > 0 && IsSeparator(folder[keep - 1]))
        --keep;
    return folder.substr(0, keep) + (fromRoot ? "" : "\\") + path;
}

std::string CollapseRuns(std::string text, char separator)
{
    const std::string pair(2, separator);
    // Each pass erases one character of a pair and searches again from the same place, so a run of
    // three separators shrinks to one.
    for (auto at = text.find(pair); at != std::string::npos; at = text.find(pair, at))
        text.erase(at, 1);
    return text;
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ExtensionOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace orbelin
