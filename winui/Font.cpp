/*
 * Creates a GDI font sized in 96-DPI pixels and scaled to the screen. It first checks by
 * font-family enumeration whether the requested face is installed, falling back to Tahoma and then
 * Arial. The Font owns its HFONT and deletes it when it is destroyed.
 */
#include "Font.h"

#include <cstring>

#include "Dpi.h"

namespace winui {

namespace {

int CALLBACK NoteFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    // Returning 0 stops the enumeration at the first match, since one match is enough.
    return 0;
}

bool IsInstalled(const std::string& face)
{
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // A name too long for the face-name array with its null counts as not installed.
    if (face.size() >= sizeof wanted.lfFaceName)
        return false;
    std::memcpy(wanted.lfFaceName, face.c_str(), face.size() + 1);
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

} // namespace

std::string InstalledFaceOrSubstitute(const std::string& face)
{
    for (const std::string& candidate : {face, std::string("Tahoma"), std::string("Arial")}) {
        if (IsInstalled(candidate))
            return candidate;
    }
    return face; // let the font mapper choose
}

Font::Font(const std::string& face, int pixelHeight)
{
    LOGFONTA font{};
    font.lfHeight = -Scaled(pixelHeight); // character height, as font sizes in points are meant
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::string installed = InstalledFaceOrSubstitute(face);
    std::strncpy(font.lfFaceName, installed.c_str(), sizeof font.lfFaceName - 1);
    font_ = CreateFontIndirectA(&font);
}

Font::~Font() { DeleteObject(font_); }

} // namespace winui
