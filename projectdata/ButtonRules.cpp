#include "ButtonRules.h"

namespace orbelin {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string WithoutLeadingBlanks(const std::string& text, std::size_t from)
{
    while (from < text.size() && IsBlank(text[from]))
        ++from;
    return text.substr(std::min(from, text.size()));
}

} // namespace

std::vector<CommandFile> CommandFiles(const std::string& commandLine)
{
    std::size_t start = 0;
    while (start < commandLine.size() && IsBlank(commandLine[start]))
        ++start;
    if (start == commandLine.size())
        return {};
    if (commandLine[start] == '"') {
        const std::size_t closing = commandLine.find('"', start + 1);
        if (closing == std::string::npos)
            return {{commandLine.substr(start + 1), ""}};
        return {{commandLine.substr(start + 1, closing - start - 1), WithoutLeadingBlanks(commandLine, closing + 1)}};
    }
    std::vector<CommandFile> files;
    for (std::size_t at = start + 1; at <= commandLine.size(); ++at) {
        const bool wordEnds = at == commandLine.size() || IsBlank(commandLine[at]);
        if (wordEnds && !IsBlank(commandLine[at - 1]))
            files.push_back({commandLine.substr(start, at - start), WithoutLeadingBlanks(commandLine, at)});
    }
    return files;
}

bool NamesFolder(const std::string& file) { return file.find_first_of("\\/:") != std::string::npos; }

} // namespace orbelin
