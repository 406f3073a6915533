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

// A box wraps its text at its blanks, but a word (a path has no blanks to break at) makes it as
// wide as the word, past the screen's edge if need be: a word wider than half the screen gets
// lines of its own, measured in the dialog font, about as wide as the font of boxes.
std::string FittedToScreen(const std::string& text)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::string fitted =
        orbelin::BreakWideWords(text, GetSystemMetrics(SM_CXSCREEN) / 2, [dc](const char* piece, std::size_t length) {
            SIZE size{};
            GetTextExtentPoint32A(dc, piece, static_cast<int>(length), &size);
            return static_cast<int>(size.cx);
        });
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return fitted;
}

} // namespace

MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon, MessageButtons buttons)
{
    switch (MessageBoxA(nullptr, FittedToScreen(text).c_str(), caption.c_str(),
                        IconFlag(icon) | ButtonsFlag(buttons))) {
    case IDYES: return MessageAnswer::Yes;
    case IDNO: return MessageAnswer::No;
    case IDCANCEL: return MessageAnswer::Cancel;
    default: return MessageAnswer::Ok;
    }
}

} // namespace winui
