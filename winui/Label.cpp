#include "Label.h"

#include "Dpi.h"

namespace winui {

namespace {

// The size of a text in a font; an empty text keeps the height of a line. Measured on a
// memory DC, which needs no round trip to the window system as a window's DC does.
SIZE TextSize(std::string text, HFONT font)
{
    if (text.empty())
        text = " ";
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    RECT bounds{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return {bounds.right, bounds.bottom};
}

} // namespace

void Label::Create(const LabelArgs& args)
{
    // Texts such as tab names are shown as they are: "&" is no accelerator mark. The box
    // fits the text, so a rounding pixel must not wrap its last word away. It is created
    // at that size rather than resized after.
    ControlArgs fitted{args.parent, args.name, args.left, args.top, 0, 0, args.text};
    if (args.font)
        fitted.WithFont(*args.font);
    // Measured in screen pixels; the box is given at 96 DPI, rounded up so that it holds them.
    const SIZE size = TextSize(args.text, FontFor(fitted));
    const auto unscaledUp = [](long pixels) { return static_cast<int>((pixels * 96 + Dpi() - 1) / Dpi()); };
    fitted.width = unscaledUp(size.cx);
    fitted.height = unscaledUp(size.cy);
    CreateStandard("Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, fitted);
}

void Label::SetText(const std::string& text)
{
    Window::SetText(text);
    const SIZE size = TextSize(text, FontHandle());
    ResizePixels(size.cx, size.cy);
}

HBRUSH Label::OnControlColor(HDC dc)
{
    // The text stands on whatever its parent shows there (a themed tab page is no plain colour).
    PaintParentBackground(dc);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

} // namespace winui
