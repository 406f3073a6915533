/*
 * Implements the base window: it creates windows of its own classes and standard controls, ties
 * each handle to its object through a window property, and routes messages to the object.
 * CreateOwn passes the object as the creation parameter so WindowProc attaches it at WM_NCCREATE;
 * CreateStandard attaches it only in Adopt, after creation. Adopt then sets the name, the font and
 * the place in the parent's keyboard order. Each message goes WindowProc, then Dispatch, then
 * Reflect (a parent's notification handed to the sending control) or else HandleMessage.
 * WM_NCDESTROY detaches the object and clears hwnd_, which the destructor checks.
 */
#include "Window.h"

#include <algorithm>

#include "Application.h"
#include "ControlName.h"
#include "Dpi.h"
#include "Error.h"
#include "ErrorBox.h"
#include "Font.h"

namespace winui {

namespace {

// Each window of the layer carries its object as a window property.
constexpr const char* ObjectProperty = "WinuiObject";

// The pointer stays until Detach removes it; FromHandle reads it back, so any window without it
// counts as foreign.
void Attach(HWND hwnd, Window* window) { SetPropA(hwnd, ObjectProperty, window); }

void Name(HWND hwnd, const char* name)
{
    // The name is kept as a global atom cast into the property's handle value, so another process
    // can read it back by atom.
    SetPropA(hwnd, ControlNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomA(name))));
}

// Global atoms outlive the program unless deleted: each control gives its name back.
void Detach(HWND hwnd)
{
    RemovePropA(hwnd, ObjectProperty);
    // A window created without a name has no such property, so the removal yields zero and no atom
    // is deleted.
    if (const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropA(hwnd, ControlNameProperty))))
        GlobalDeleteAtom(atom);
}

// Children get ids of their own so that the dialog keyboard handling (Enter, default
// button) can name them. Menu commands count from MenuIdBase (Menu.h), far above.
int NextControlId()
{
    // One counter for the whole program: ids are never reused, and the first control gets 1000,
    // the next 1001.
    static int next = 1000;
    return next++;
}

HWND ParentHandle(const ControlArgs& args) { return args.parent ? args.parent->Handle() : nullptr; }

RECT RectInParent(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // Both corners of the rectangle are mapped together, from screen coordinates to the parent's
    // client coordinates.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

Window::~Window()
{
    // A null handle means WM_NCDESTROY has already run, so there is nothing left to release.
    if (!hwnd_)
        return;
    // Detaching first means WindowProc finds no object for the destruction messages. Restoring the
    // saved procedure sends those messages to the control's own procedure rather than to
    // DefWindowProcA.
    Detach(hwnd_);
    if (previousProc_)
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    DestroyWindow(hwnd_);
}

HFONT Window::FontFor(const ControlArgs& args)
{
    if (args.font)
        return args.font->Handle();
    return args.parent ? args.parent->FontHandle() : nullptr;
}

Window* Window::FromHandle(HWND hwnd) { return hwnd ? static_cast<Window*>(GetPropA(hwnd, ObjectProperty)) : nullptr; }

std::string Window::Text() const
{
    // The reported length may fall short (rich edit counts line ends its own way): grow
    // until the text fits.
    int capacity = GetWindowTextLengthA(hwnd_) + 2;
    for (;;) {
        std::string text(static_cast<std::size_t>(capacity), '\0');
        const int got = GetWindowTextA(hwnd_, text.data(), capacity);
        // A result one short of the buffer may be a cut-off text. For example, a reported length
        // of 10 gives a capacity of 12; a result of 11 doubles the capacity to 24 and reads again,
        // while a result of 8 is final.
        if (got < capacity - 1) {
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        capacity *= 2;
    }
}

void Window::SetText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

bool Window::Visible() const { return IsWindowVisible(hwnd_) != FALSE; }

void Window::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }

void Window::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }

void Window::Focus() { SetFocus(hwnd_); }

int Window::Left() const { return Unscaled(RectInParent(hwnd_).left); }
int Window::Top() const { return Unscaled(RectInParent(hwnd_).top); }

// Moved and resized windows are painted anew: copied old pixels would carry the parent's
// background of the old place (transparent-looking labels).
void Window::Move(int left, int top)
{
    SetWindowPos(hwnd_, nullptr, Scaled(left), Scaled(top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Window::ResizePixels(int width, int height)
{
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Window::SetTabOrder(std::initializer_list<Window*> children)
{
    // Named children come first, then the rest keep their old order: with children_ A, B, C, the
    // call SetTabOrder({C, A}) gives C, A, B.
    std::vector<Window*> ordered(children);
    for (Window* child : children_)
        if (std::find(ordered.begin(), ordered.end(), child) == ordered.end())
            ordered.push_back(child);
    children_ = std::move(ordered);
}

bool Window::IsTabStop() const
{
    // A hidden or disabled window keeps WS_TABSTOP, so all three tests are needed.
    return (GetWindowLongA(hwnd_, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_);
}

RedrawSuspension::RedrawSuspension(Window& window) : hwnd_(window.Handle())
{
    SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
}

RedrawSuspension::~RedrawSuspension()
{
    SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
    // Drawing is switched back on, and the whole window is invalidated with erasing so it is
    // painted once after the changes.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void RegisterOwnClass(const char* className, HICON icon, HICON smallIcon)
{
    WNDCLASSEXA windowClass{};
    // A class that is already registered keeps its first icons; later calls with other icons
    // change nothing.
    if (GetClassInfoExA(GetModuleHandleA(nullptr), className, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
}

void Window::CreateOwn(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args, HWND owner)
{
    const HWND parent = ParentHandle(args);
    if (parent)
        style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (args.visible)
        style |= WS_VISIBLE;
    font_ = FontFor(args);
    // WindowProc learns the object from the creation parameter, so that messages sent
    // during creation already reach it. Top-level windows come sized in screen pixels.
    const auto pixels = [parent](int length) { return parent ? Scaled(length) : length; };
    CreateWindowExA(exStyle, className, args.text.c_str(), style, pixels(args.left), pixels(args.top),
                    pixels(args.width), pixels(args.height), parent ? parent : owner,
                    parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr,
                    GetModuleHandleA(nullptr), this);
    // hwnd_ is set only inside WindowProc at WM_NCCREATE, so it stays null when creation fails.
    if (!hwnd_)
        throw orbelin::Error(std::string("Cannot create a window of class ") + className);
    // The object is already attached; Adopt adds the name, the font and the entry in the parent's
    // keyboard order.
    Adopt(hwnd_, args);
}

void Window::CreateStandard(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args)
{
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (args.visible)
        style |= WS_VISIBLE;
    const HWND hwnd = CreateWindowExA(exStyle, className, args.text.c_str(), style, Scaled(args.left), Scaled(args.top),
                                      Scaled(args.width), Scaled(args.height), ParentHandle(args),
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())),
                                      GetModuleHandleA(nullptr), nullptr);
    if (!hwnd)
        throw orbelin::Error(std::string("Cannot create a control of class ") + className);
    Adopt(hwnd, args);
}

void Window::Adopt(HWND hwnd, const ControlArgs& args)
{
    hwnd_ = hwnd;
    font_ = FontFor(args);
    Attach(hwnd, this);
    if (args.name)
        Name(hwnd, args.name);
    if (font_)
        Send(WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (args.parent) {
        // Creation order is the default keyboard order until SetTabOrder changes it.
        args.parent->children_.push_back(this);
        // Later controls lie over earlier ones (a list laid over a group box stays visible);
        // the keyboard order is kept apart, in children_.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Window::Subclass()
{
    // This must follow creation; the procedure it returns is the one CallDefault and the
    // destructor go back to.
    previousProc_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
}

LRESULT Window::CallDefault(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (previousProc_)
        return CallWindowProcA(previousProc_, hwnd_, message, wParam, lParam);
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT Window::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(hwnd_, message, wParam, lParam);
}

void Window::PaintParentBackground(HDC dc) const
{
    const HWND parent = GetParent(hwnd_);
    POINT origin{0, 0};
    MapWindowPoints(hwnd_, parent, &origin, 1);
    POINT previous;
    // The device context is shifted by the control's position in the parent, so the parent paints
    // in its own coordinates and the part under the control lands at the context's origin. The old
    // origin is restored afterwards.
    OffsetWindowOrgEx(dc, origin.x, origin.y, &previous);
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallDefault(message, wParam, lParam);
}

bool Window::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The sending control is found from the message itself: its handle in lParam, NMHDR::hwndFrom
    // or DRAWITEMSTRUCT::hwndItem. A sender that is not a window of the layer yields false, and
    // the parent handles the message itself.
    switch (message) {
    case WM_COMMAND:
        if (Window* control = FromHandle(reinterpret_cast<HWND>(lParam))) {
            control->OnCommand(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (Window* control = FromHandle(header->hwndFrom)) {
            result = control->OnNotify(*header);
            return true;
        }
        return false;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (Window* control = FromHandle(reinterpret_cast<HWND>(lParam))) {
            // A null brush lets the parent's default colouring apply.
            if (HBRUSH brush = control->OnControlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Window* control = FromHandle(item->hwndItem)) {
            control->OnDrawItem(*item);
            result = TRUE;
            return true;
        }
        return false;
    }
    default: return false;
    }
}

// Handlers of the forms run through RunHandler where the layer invokes them; whatever
// else throws here is a fault of the program, which must not unwind through the system's
// frames that called the window procedure.
LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    LRESULT result = 0;
    // Reflected notifications take precedence over the window's own handling of the same message.
    if (Reflect(message, wParam, lParam, result))
        return result;
    return HandleMessage(message, wParam, lParam);
}

bool RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const ProgramEnd& end) {
        Application::Terminate(end.exitCode);
    } catch (...) {
        ShowErrorBox(std::current_exception());
    }
    return false;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // The creation parameter is the object only for windows made by CreateOwn; a window of the
        // class created with a null parameter stays unattached and gets DefWindowProcA.
        auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (window) {
            window->hwnd_ = hwnd;
            Attach(hwnd, window);
        }
    }
    Window* window = Window::FromHandle(hwnd);
    if (!window)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message, so the default runs first; afterwards the handle is
        // dropped, and the destructor will not destroy the window again.
        const LRESULT result = window->CallDefault(message, wParam, lParam);
        Detach(hwnd);
        window->hwnd_ = nullptr;
        return result;
    }
    return window->Dispatch(message, wParam, lParam);
}

} // namespace winui
