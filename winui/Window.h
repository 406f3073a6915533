#pragma once
// The base of every window of the layer and the one dispatch point of their messages.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace winui {

class Font;
class Window;

// Where a control goes and what it shows first; positions are relative to the parent's
// client area.
struct ControlArgs {
    ControlArgs(Window* parent, int left, int top, int width, int height, std::string text = {},
                bool visible = true, const Font* font = nullptr)
        : parent(parent), left(left), top(top), width(width), height(height), text(std::move(text)),
          visible(visible), font(font)
    {
    }

    Window* parent;
    int left;
    int top;
    int width;
    int height;
    std::string text;
    bool visible;
    const Font* font; // nullptr: the parent's font
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const { return hwnd_; }
    HFONT FontHandle() const { return font_; }

    std::string Text() const;
    virtual void SetText(const std::string& text);

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void Focus();

    // Position and size relative to the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top);
    void SetLeft(int left) { Move(left, Top()); }
    void Resize(int width, int height);

    // The object behind a window handle of the layer, or nullptr.
    static Window* FromHandle(HWND hwnd);

protected:
    // A window of a class of our own, whose messages all come to HandleMessage.
    void CreateOwn(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args);
    // A standard control; its parent reflects its notifications to it.
    void CreateStandard(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args);
    // Routes a standard control's own messages through HandleMessage too.
    void Subclass();
    void AdoptHandle(HWND hwnd, HFONT font);
    // The font of a control created with args: its own, or else its parent's.
    static HFONT FontFor(const ControlArgs& args);

    // Messages of this window; the default passes them on to the class's procedure.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);
    // Paints what the parent shows under this window, for controls that look transparent.
    void PaintParentBackground(HDC dc) const;

    // Notifications that Win32 sends to the parent, reflected to the control.
    virtual void OnCommand(int /*code*/) {}
    virtual LRESULT OnNotify(const NMHDR& /*header*/) { return 0; }
    virtual HBRUSH OnControlColor(HDC /*dc*/) { return nullptr; }
    virtual void OnDrawItem(const DRAWITEMSTRUCT& /*item*/) {}

private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    WNDPROC previousProc_ = nullptr;
};

// The window procedure of every class of our own and of every subclassed control.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs an event handler; whatever it throws is shown in the program-wide error box and
// the program goes on.
void RunHandler(const std::function<void()>& handler);

// Registers a window class of our own (once per name) served by WindowProc.
void RegisterOwnClass(const char* className, HICON icon = nullptr, HICON smallIcon = nullptr);

} // namespace winui
