#include "Label.h"

namespace winui {

void Label::Create(const ControlArgs& args)
{
    // Texts such as tab names are shown as they are: "&" is no accelerator mark. The box
    // fits the text, so a rounding pixel must not wrap its last word away.
    CreateStandard("Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, args);
    FitToText();
}

void Label::SetText(const std::string& text)
{
    Window::SetText(text);
    FitToText();
}

HBRUSH Label::OnControlColor(HDC dc)
{
    // The text stands on whatever its parent shows there (a themed tab page is no plain colour).
    PaintParentBackground(dc);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void Label::FitToText()
{
    // An empty label keeps the height of a line.
    std::string text = Text();
    if (text.empty())
        text = " ";
    const HDC dc = GetDC(Handle());
    const HGDIOBJ previous = SelectObject(dc, FontHandle());
    RECT bounds{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(Handle(), dc);
    Resize(bounds.right, bounds.bottom);
}

} // namespace winui
