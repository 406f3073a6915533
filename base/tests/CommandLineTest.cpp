/*
 * Checks CommandLineParams on whole command lines: the program word is dropped; spaces, tabs and a
 * 0x01 byte separate words, while 0x7F and bytes above it stay inside them; a quote toggles
 * grouping anywhere in a word, and an unterminated one runs to the end; a backslash before a quote
 * stays literal; empty quoted words vanish; a NUL ends the line.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"

using namespace orbelin;

using Params = std::vector<std::string>;

TEST(CommandLineParams, SplitsThePlatformsWay)
{
    struct SplitCase {
        std::string commandLine;
        Params params;
    };
    const SplitCase cases[] = {
        {"", {}},
        {"prog", {}},
        {"prog a b", {"a", "b"}},
        {"   prog   a   ", {"a"}},
        {"\"C:\\Tools\\extract.lol\" \"C:\\Tools\"", {"C:\\Tools"}},
        {"\"C:\\My Dir\\extract.lol\" \"C:\\My Dir\"", {"C:\\My Dir"}},
        {"prog a\tb\x01"
         "c\x7f"
         "d",
         {"a", "b",
          "c\x7f"
          "d"}},
        {"prog \xe9t\xe9 \xa0", {"\xe9t\xe9", "\xa0"}},
        {"prog a\"b c\"d", {"ab cd"}},
        {"prog \"unterminated run", {"unterminated run"}},
        {"prog \"C:\\Data\\\" next", {"C:\\Data\\", "next"}},
        {"prog \"\" b", {"b"}},
        {"prog \"\"b", {"b"}},
        {"prog a \"\"", {"a"}},
        {"prog a \"\"\"\" b", {"a", "b"}},
        {"\"\" prog a", {"a"}},
        {std::string("prog a\0b", 8), {"a"}},
    };
    for (const SplitCase& c : cases) {
        // Names the failing command line in the output, since the cases carry no names of their
        // own.
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(CommandLineParams(c.commandLine), c.params);
    }
}
