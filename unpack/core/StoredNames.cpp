/*
 * Checks bytes for well-formed UTF-8, and picks UTF-8 for a stored name only when the archive was
 * made on Unix and the check passes; otherwise the name is read as OEM.
 */
#include "StoredNames.h"

namespace orbelin {

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t code = 0, least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length: 110xxxxx is two bytes, 1110xxxx three and 11110xxx four;
        // a stray continuation byte, or 0xF8 and above, is refused. For C3 A9 the code is (0x03 <<
        // 6) | 0x29 = 0xE9, which is at least 0x80 and so valid, while C0 80 gives 0, an overlong
        // form.
        if ((lead & 0xE0) == 0xC0)
            length = 2, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, code = lead & 0x07, least = 0x10000;
        else
            return false;
        // A sequence cut off by the end of the bytes is refused.
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and numbers past Unicode's last are no UTF-8.
        if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

NameCoding CodingOfStoredName(const std::string& bytes, bool madeOnUnix)
{
    return madeOnUnix && IsValidUtf8(bytes) ? NameCoding::Utf8 : NameCoding::Oem;
}

} // namespace orbelin
