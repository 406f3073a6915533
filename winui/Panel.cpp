/*
 * Two containers. Panel is its own window class: it paints a raised edge with its caption centred
 * and repaints when its text changes. GroupBox is a standard group box, subclassed so that its
 * background erase and its children's notifications pass through HandleMessage.
 */
#include "Panel.h"

namespace winui {

namespace {

constexpr const char* PanelClass = "WinuiPanel";

} // namespace

void Panel::Create(const ControlArgs& args)
{
    RegisterOwnClass(PanelClass);
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation tab into the panel's children, and
    // WS_CLIPCHILDREN keeps the panel's painting off them.
    CreateOwn(PanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, args);
}

void Panel::Paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Handle(), &paint);
    RECT area;
    GetClientRect(Handle(), &area);
    DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
    const std::string caption = Text();
    const HGDIOBJ previous = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // The caption is centred both ways inside the edge rectangle, on one line, with "&" shown as
    // it is.
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(Handle(), &paint);
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_SETTEXT: {
        const LRESULT result = CallDefault(message, wParam, lParam);
        // The caption is painted by Paint and not by default handling, so a new text needs the
        // whole panel repainted.
        InvalidateRect(Handle(), nullptr, TRUE);
        return result;
    }
    default: return CallDefault(message, wParam, lParam);
    }
}

void GroupBox::Create(const ControlArgs& args)
{
    // Subclassed, so that the notifications of the controls inside reach them.
    CreateStandard("Button", BS_GROUPBOX, WS_EX_CONTROLPARENT, args);
    Subclass();
}

LRESULT GroupBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A group box paints its frame only; what lies inside is its parent's background.
    if (message == WM_ERASEBKGND) {
        PaintParentBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    }
    return CallDefault(message, wParam, lParam);
}

} // namespace winui
