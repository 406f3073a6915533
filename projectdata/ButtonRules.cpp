/*
 * Lists the files a button's command line may start, one call of NextCommandFile at a time, with
 * at carried between calls; CommandFiles repeats the call until it fails.
 */
#include "ButtonRules.h"

#include <algorithm>

namespace orbelin {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

bool NextCommandFile(const std::string& commandLine, std::size_t& at, std::string& file)
{
    const std::size_t start = std::min(commandLine.find_first_not_of(" \t"), commandLine.size());
    if (start == commandLine.size() || at > commandLine.size())
        return false;
    if (commandLine[start] == '"') {
        if (at != 0)
            return false;
        const std::size_t closing = std::min(commandLine.find('"', start + 1), commandLine.size());
        file = commandLine.substr(start + 1, closing - start - 1);
        at = closing + 1;
        return true;
    }
    // Each end of a run of non-blanks closes one candidate, always counted from start: "run x"
    // gives "run" with at 4, then "run x" with at 6, past its size 5, so the third call fails.
    for (at = std::max(at, start + 1); at <= commandLine.size(); ++at) {
        if ((at == commandLine.size() || IsBlank(commandLine[at])) && !IsBlank(commandLine[at - 1])) {
            file = commandLine.substr(start, at - start);
            ++at;
            return true;
        }
    }
    return false;
}

std::vector<std::string> CommandFiles(const std::string& commandLine)
{
    std::vector<std::string> files;
    std::string file;
    for (std::size_t at = 0; NextCommandFile(commandLine, at, file);)
        files.push_back(file);
    return files;
}

bool NamesFolder(const std::string& file) { return file.find_first_of("\\/:") != std::string::npos; }

} // namespace orbelin
