/*
 * Converts between lists of lines and CR LF separated text, the form multi-line edit controls
 * hold.
 */
#include "Lines.h"

namespace winui {

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The text after the last CR LF is always a line, so an empty text gives one empty line and a
    // trailing CR LF gives an empty last line.
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace winui
