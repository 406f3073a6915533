#include "WinPath.h"

#include <algorithm>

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
        return share == std::string::npos ? path.size() : share + 1;
    }
    return 0;
}

std::string CollapseRuns(std::string text, char separator)
{
    const std::string pair(2, separator);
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
