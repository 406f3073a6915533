#pragma once
// A font by face name and pixel height (at 96 DPI, like every length of the layer), owned
// for the life of the object.
#include <windows.h>

#include <string>

namespace winui {

struct FontArgs {
    const char* face;
    int pixelHeight;
};

class Font {
public:
    // A face that is not installed is replaced by the first installed of Tahoma and Arial.
    Font(const std::string& face, int pixelHeight);
    explicit Font(const FontArgs& args) : Font(args.face, args.pixelHeight) {}
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};

// The face that a Font created with face will use.
std::string InstalledFaceOrSubstitute(const std::string& face);

} // namespace winui
