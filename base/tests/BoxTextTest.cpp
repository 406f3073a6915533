/*
 * Checks BreakWideWords with a width function that counts characters, so maxWidth is a character
 * count. Each case compares the exact output, then removes every line break from both output and
 * input and checks that they match, so that only breaks were added.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BoxText.h"

using namespace orbelin;

TEST(BoxText, WideWordsGetLinesOfTheirOwnBrokenAfterSeparators)
{
    struct BreakCase {
        std::string text;
        int maxWidth;
        std::string broken;
    };
    // In the network path case at width 4, breaking after the leading pair of backslashes would
    // leave a line of separators alone, so the first line is cut where the width runs out instead.
    const BreakCase cases[] = {
        {"File has changed\n\rDo you wish to save the file?", 10, "File has changed\n\rDo you wish to save the file?"},
        {"Nothing: C:\\aaaa\\bbbb\\cccc of it", 10, "Nothing: \nC:\\aaaa\\\nbbbb\\cccc of it"},
        {"C:\\aaaa\\bbbb\\cccc", 10, "C:\\aaaa\\\nbbbb\\cccc"},
        {"Path:\nC:\\aaaa\\bbbb\\cccc\nend", 10, "Path:\nC:\\aaaa\\\nbbbb\\cccc\nend"},
        {"abcdefghijkl", 5, "abcde\nfghij\nkl"},   // no separator to break after
        {"\\\\server\\x", 4, "\\\\se\nrver\n\\x"}, // never a line of a separator alone
        {"a/bc/def/ghij", 6, "a/bc/\ndef/\nghij"},
        {"", 5, ""},
    };
    const auto width = [](const char*, std::size_t length) { return static_cast<int>(length); };
    for (const BreakCase& c : cases) {
        const std::string broken = BreakWideWords(c.text, c.maxWidth, width);
        EXPECT_EQ(broken, c.broken) << c.text;
        std::string joined = broken;
        joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
        std::string original = c.text;
        original.erase(std::remove(original.begin(), original.end(), '\n'), original.end());
        EXPECT_EQ(joined, original) << "lost a character of " << c.text;
    }
}
