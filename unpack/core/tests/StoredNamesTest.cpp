#include <gtest/gtest.h>

#include "StoredNames.h"

using namespace orbelin;

TEST(CodingOfStoredName, OemButUtf8FromUnix)
{
    struct NameCase {
        std::string bytes;
        bool madeOnUnix;
        NameCoding coding;
    };
    const NameCase cases[] = {
        {"readme.txt", false, NameCoding::Oem},
        {"readme.txt", true, NameCoding::Utf8},
        {"Caf\xc3\xa9.txt", true, NameCoding::Utf8}, // UTF-8 from Info-ZIP on Unix
        {"Caf\xc3\xa9.txt", false, NameCoding::Oem}, // from DOS: CP437's "├⌐"
        {"Caf\x82.txt", true, NameCoding::Oem},      // CP437 bytes, whoever made them
        {"\xe6\x97\xa5\xe6\x9c\xac", true, NameCoding::Utf8},
        {"\xf0\x9f\x98\x80.txt", true, NameCoding::Utf8}, // four bytes, past the 16-bit plane
        {"\xc3", true, NameCoding::Oem},                  // cut off
        {"\xc0\xae", true, NameCoding::Oem},              // overlong "."
        {"\xed\xa0\x80", true, NameCoding::Oem},          // a surrogate
        {"\xf4\x90\x80\x80", true, NameCoding::Oem},      // past U+10FFFF
        {"\xe6\x97", true, NameCoding::Oem},
        {"\x80", true, NameCoding::Oem},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CodingOfStoredName(c.bytes, c.madeOnUnix), c.coding);
    }
}
