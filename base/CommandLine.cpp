#include "CommandLine.h"

namespace orbelin {

namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

// One item of the command line starting at `at`; `at` moves past it. An empty result
// means the command line holds no further item.
std::string NextCommandLineItem(const std::string& commandLine, std::size_t& at)
{
    const std::size_t end = commandLine.size();
    // Blanks, and empty quoted pairs with the blanks after them, lie between items.
    for (;;) {
        while (at < end && IsSeparator(commandLine[at]))
            ++at;
        if (commandLine.compare(at, 2, "\"\"") != 0)
            break;
        at += 2;
    }
    std::string item;
    while (at < end && !IsSeparator(commandLine[at])) {
        if (commandLine[at] == '"') {
            const std::size_t closing = commandLine.find('"', at + 1);
            const std::size_t runEnd = closing == std::string::npos ? end : closing;
            item.append(commandLine, at + 1, runEnd - at - 1);
            at = closing == std::string::npos ? end : closing + 1;
        } else {
            item.push_back(commandLine[at++]);
        }
    }
    return item;
}

} // namespace

std::vector<std::string> CommandLineParams(const std::string& commandLine)
{
    // The command line is a C string for the platform: nothing after a zero byte counts.
    const std::string text = commandLine.substr(0, commandLine.find('\0'));
    std::size_t at = 0;
    NextCommandLineItem(text, at); // the program name
    std::vector<std::string> params;
    for (std::string item = NextCommandLineItem(text, at); !item.empty(); item = NextCommandLineItem(text, at))
        params.push_back(item);
    return params;
}

} // namespace orbelin
