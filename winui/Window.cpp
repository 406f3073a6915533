#include "Window.h"

#include <unordered_map>

#include "Error.h"
#include "ErrorBox.h"
#include "Font.h"

namespace winui {

namespace {

// Never destroyed: the system may still destroy windows while the program exits.
std::unordered_map<HWND, Window*>& Objects()
{
    static auto* objects = new std::unordered_map<HWND, Window*>;
    return *objects;
}

// Children get ids of their own so that the dialog keyboard handling (Enter, default
// button) can name them.
int NextControlId()
{
    static int next = 1000;
    return next++;
}

HWND ParentHandle(const ControlArgs& args) { return args.parent ? args.parent->Handle() : nullptr; }

} // namespace

Window::~Window()
{
    if (!hwnd_)
        return;
    Objects().erase(hwnd_);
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

Window* Window::FromHandle(HWND hwnd)
{
    const auto found = Objects().find(hwnd);
    return found == Objects().end() ? nullptr : found->second;
}

std::string Window::Text() const
{
    // The reported length may fall short (rich edit counts line ends its own way): grow
    // until the text fits.
    int capacity = GetWindowTextLengthA(hwnd_) + 2;
    for (;;) {
        std::string text(static_cast<std::size_t>(capacity), '\0');
        const int got = GetWindowTextA(hwnd_, text.data(), capacity);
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

bool Window::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void Window::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }

void Window::Focus() { SetFocus(hwnd_); }

namespace {

RECT RectInParent(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

int Window::Left() const { return RectInParent(hwnd_).left; }
int Window::Top() const { return RectInParent(hwnd_).top; }

int Window::Width() const
{
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    return rect.right - rect.left;
}

int Window::Height() const
{
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    return rect.bottom - rect.top;
}

// Moved and resized windows are painted anew: copied old pixels would carry the parent's
// background of the old place (transparent-looking labels).
void Window::Move(int left, int top)
{
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Window::Resize(int width, int height)
{
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void RegisterOwnClass(const char* className, HICON icon, HICON smallIcon)
{
    WNDCLASSEXA windowClass{};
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

void Window::CreateOwn(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args)
{
    const HWND parent = ParentHandle(args);
    if (parent)
        style |= WS_CHILD;
    if (args.visible)
        style |= WS_VISIBLE;
    font_ = FontFor(args);
    // WindowProc learns the object from the creation parameter, so that messages sent
    // during creation already reach it.
    CreateWindowExA(exStyle, className, args.text.c_str(), style, args.left, args.top, args.width,
                    args.height, parent, parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr,
                    GetModuleHandleA(nullptr), this);
    if (!hwnd_)
        throw orbelin::Error(std::string("Cannot create a window of class ") + className);
    if (font_)
        SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void Window::CreateStandard(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args)
{
    style |= WS_CHILD;
    if (args.visible)
        style |= WS_VISIBLE;
    const HWND hwnd = CreateWindowExA(exStyle, className, args.text.c_str(), style, args.left, args.top,
                                      args.width, args.height, ParentHandle(args),
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())),
                                      GetModuleHandleA(nullptr), nullptr);
    if (!hwnd)
        throw orbelin::Error(std::string("Cannot create a control of class ") + className);
    AdoptHandle(hwnd, FontFor(args));
}

void Window::AdoptHandle(HWND hwnd, HFONT font)
{
    hwnd_ = hwnd;
    font_ = font;
    Objects()[hwnd] = this;
    if (font_)
        SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void Window::Subclass()
{
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
}

LRESULT Window::CallDefault(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (previousProc_)
        return CallWindowProcA(previousProc_, hwnd_, message, wParam, lParam);
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void Window::PaintParentBackground(HDC dc) const
{
    const HWND parent = GetParent(hwnd_);
    POINT origin{0, 0};
    MapWindowPoints(hwnd_, parent, &origin, 1);
    POINT previous;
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
    default:
        return false;
    }
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (Reflect(message, wParam, lParam, result))
        return result;
    return HandleMessage(message, wParam, lParam);
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowErrorBox(std::current_exception());
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (window) {
            window->hwnd_ = hwnd;
            Objects()[hwnd] = window;
        }
    }
    Window* window = Window::FromHandle(hwnd);
    if (!window)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const LRESULT result = window->CallDefault(message, wParam, lParam);
        Objects().erase(hwnd);
        window->hwnd_ = nullptr;
        return result;
    }
    LRESULT result = 0;
    RunHandler([&] { result = window->Dispatch(message, wParam, lParam); });
    return result;
}

} // namespace winui
