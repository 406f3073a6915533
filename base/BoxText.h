#pragma once
// Texts for a box of limited width: a path has no blanks to break at, and a box grows with
// its widest word, past the screen's edge if need be.
#include <cstddef>
#include <string>

namespace orbelin {

// The text with line breaks ("\n") added around and inside every word (a run without blanks
// and line breaks) wider than maxWidth: such a word gets lines of its own, each broken after
// the last backslash or slash that fits, else where the width runs out; the text after
// it goes on where the word ends (a path's last name and what follows). Nothing is taken
// away, and a text whose every word fits comes back as it was. widthOf(text, length) gives
// the width of the first length characters of text.
template <class TextWidth>
std::string BreakWideWords(const std::string& text, int maxWidth, const TextWidth& widthOf)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const auto endsLine = [](const std::string& done) {
        return !done.empty() && (done.back() == '\n' || done.back() == '\r');
    };
    std::string result;
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        std::size_t end = at;
        if (isBlank(text[at])) {
            while (end < size && isBlank(text[end]))
                result += text[end++];
            at = end;
            continue;
        }
        while (end < size && !isBlank(text[end]))
            ++end;
        for (std::size_t start = at; start < end;) {
            // The longest line that fits (one character at least); in a word too wide, back to
            // after the last separator in it that ends a name (never a network path's first two).
            std::size_t lineEnd = start + 1;
            while (lineEnd < end && widthOf(text.data() + start, lineEnd + 1 - start) <= maxWidth)
                ++lineEnd;
            std::size_t name = start;
            while (name < lineEnd && isSeparator(text[name]))
                ++name;
            for (std::size_t separator = lineEnd - 1; lineEnd < end && separator > name; --separator)
                if (isSeparator(text[separator])) {
                    lineEnd = separator + 1;
                    break;
                }
            if ((start > at || lineEnd < end) && !endsLine(result) && !result.empty())
                result += '\n';
            result.append(text, start, lineEnd - start);
            start = lineEnd;
        }
        at = end;
    }
    return result;
}

} // namespace orbelin
