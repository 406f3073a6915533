#include "Message.h"

#include <windows.h>

#include "BoxText.h"

namespace winui {

namespace {

UINT IconFlag(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return MB_ICONERROR;
    case MessageIcon::Warning: return MB_ICONWARNING;
    case MessageIcon::Information: return MB_ICONINFORMATION;
    case MessageIcon::Question: return MB_ICONQUESTION;
    case MessageIcon::None: break;
    }
    return 0;
}

UINT ButtonsFlag(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo: return MB_YESNO;
    case MessageButtons::YesNoCancel: return MB_YESNOCANCEL;
    case MessageButtons::Ok: break;
    }
    return MB_OK;
}

// The font in which boxes show their text.
HFONT CreateMessageFont()
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        metrics.cbSize -= sizeof metrics.iPaddedBorderWidth; // before Windows Vista
        if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
            return nullptr;
    }
    return CreateFontIndirectA(&metrics.lfMessageFont);
}

// A box is as wide as its widest word: a word (a path) wider than half the screen gets lines of
// its own, so that the box stays on the screen whole.
std::string FittedToScreen(const std::string& text)
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const HDC dc = GetDC(nullptr);
    const HFONT font = CreateMessageFont();
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    const auto width = [dc](const std::string& piece) {
        SIZE size{};
        GetTextExtentPoint32A(dc, piece.data(), static_cast<int>(piece.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::string fitted = orbelin::BreakWideWords(text, (work.right - work.left) / 2, width);
    if (font) {
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
    return fitted;
}

} // namespace

MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons)
{
    switch (MessageBoxA(nullptr, FittedToScreen(text).c_str(), caption.c_str(), IconFlag(icon) | ButtonsFlag(buttons))) {
    case IDYES: return MessageAnswer::Yes;
    case IDNO: return MessageAnswer::No;
    case IDCANCEL: return MessageAnswer::Cancel;
    default: return MessageAnswer::Ok;
    }
}

} // namespace winui
