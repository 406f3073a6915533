#pragma once
// Paths as Windows reads them, and the ASCII letter case that its file names ignore. Only
// a-z and A-Z change case: other bytes belong to the system's code page.
#include <cstddef>
#include <string>

namespace orbelin {

char AsciiUpper(char c);
std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b);

// "X:" at the start.
bool NamesDrive(const std::string& path);
// A drive path or a network path ("\\server\share"): what needs no current folder.
bool IsFullPath(const std::string& path);
// Neither from a root ("\" or "/") nor from a drive: found from the current folder.
bool IsRelativePath(const std::string& path);
// Length of the root of a full path: 3 for "C:\", 2 for "C:", up to and including the
// backslash after the share for "\\server\share\"; 0 for a path without one.
std::size_t RootLength(const std::string& path);

// Where the system finds path when folder is the current folder and root is where a path
// from the root ("\\x") starts: a full path as it is, "\\x" below root, any other below folder;
// then "." parts, ".." parts with the name before them and empty parts taken out, as Windows
// does when it opens a file, so that no folder on the way need exist. Each name keeps the
// separator written before it.
std::string ResolvePath(const std::string& root, const std::string& folder, const std::string& path);
// The path by which a program whose current folder is folder finds path: a full path as it
// is, "\\x" on folder's drive or share, any other below folder. Unlike ResolvePath it keeps
// "." and ".." parts, which the system takes out when it opens the file: small enough for
// the extractor.
std::string ResolveFrom(const std::string& folder, const std::string& path);

// Each run of two or more separators made one.
std::string CollapseRuns(std::string text, char separator);
// After the last backslash, slash or drive colon.
std::string FileNameOf(const std::string& path);
// From the last dot of the file name on ("" for none).
std::string ExtensionOf(const std::string& path);

} // namespace orbelin
