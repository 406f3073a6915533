#include "BoxText.h"

namespace orbelin {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool EndsLine(char c) { return c == '\r' || c == '\n'; }

// The word cut into lines that fit: after the last separator that fits, else where the width
// runs out (at least one character a line, so a very narrow box still ends).
std::string BrokenWord(const std::string& word, int maxWidth, const std::function<int(const std::string&)>& widthOf)
{
    std::string lines;
    for (std::size_t start = 0; start < word.size();) {
        std::size_t fits = start + 1;
        while (fits < word.size() && widthOf(word.substr(start, fits + 1 - start)) <= maxWidth)
            ++fits;
        std::size_t end = fits;
        if (fits < word.size()) {
            // After a separator that ends a name, never after the two that start a network path.
            const std::size_t separator = word.find_last_of("\\/", fits - 1);
            if (separator != std::string::npos && separator >= start &&
                word.find_first_not_of("\\/", start) < separator)
                end = separator + 1;
        }
        if (!lines.empty())
            lines += '\n';
        lines += word.substr(start, end - start);
        start = end;
    }
    return lines;
}

} // namespace

std::string BreakWideWords(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& widthOf)
{
    std::string result;
    bool breakBeforeNextWord = false;
    for (std::size_t at = 0; at < text.size();) {
        if (IsBlank(text[at])) {
            const std::size_t end = text.find_first_not_of(" \t\r\n", at);
            const std::string blanks = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            result += blanks;
            if (breakBeforeNextWord && end != std::string::npos && !EndsLine(blanks.back()))
                result += '\n';
            breakBeforeNextWord = false;
            at += blanks.size();
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
        const std::string word = text.substr(at, end - at);
        breakBeforeNextWord = widthOf(word) > maxWidth;
        if (breakBeforeNextWord) {
            if (!result.empty() && !EndsLine(result.back()))
                result += '\n';
            result += BrokenWord(word, maxWidth, widthOf);
        } else {
            result += word;
        }
        at = end;
    }
    return result;
}

} // namespace orbelin
