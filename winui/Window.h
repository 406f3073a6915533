#pragma once
// The base of every window of the layer and the one dispatch point of their messages.
// Positions and sizes are given and read in pixels at 96 DPI; the layer scales them to the
// screen (see Dpi.h), so the forms keep their control tables as they are.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace winui {

class Font;
class Window;

// Where a control goes and what it shows first; positions are relative to the parent's
// client area. The name is the control's name in the form's code; another process reads
// it with ControlName (tests find controls so, whatever their place).
struct ControlArgs {
    ControlArgs(Window* parentWindow, const char* controlName, int x, int y, int w, int h, std::string firstText = {})
        : parent(parentWindow), name(controlName), left(x), top(y), width(w), height(h), text(std::move(firstText))
    {
    }
    ControlArgs& Hidden()
    {
        visible = false;
        return *this;
    }
    ControlArgs& WithFont(const Font& own)
    {
        font = &own;
        return *this;
    }

    Window* parent;
    const char* name;
    int left;
    int top;
    int width;
    int height;
    std::string text;
    bool visible = true;
    const Font* font = nullptr; // nullptr: the parent's font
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
    void SetEnabled(bool enabled);
    void Focus();

    // Position and size relative to the parent's client area.
    int Left() const;
    int Top() const;
    void Move(int left, int top);
    void SetLeft(int left) { Move(left, Top()); }

    // The keyboard order of this window's children, first to last; children not named
    // keep their creation order after the named ones. A child that has children of its own
    // is entered where it stands: after itself when it is a stop (a tab strip), in its
    // place when it is not (a group box).
    void SetTabOrder(std::initializer_list<Window*> children);
    const std::vector<Window*>& TabOrder() const { return children_; }
    // Takes the keyboard focus in a form's Tab order (see Form).
    bool IsTabStop() const;

    // The object behind a window handle of the layer, or nullptr.
    static Window* FromHandle(HWND hwnd);

protected:
    // A window of a class of our own, whose messages all come to HandleMessage. A top-level
    // one (no parent) stays in front of its owner, if it has one.
    void CreateOwn(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args, HWND owner = nullptr);
    // A standard control; its parent reflects its notifications to it.
    void CreateStandard(const char* className, DWORD style, DWORD exStyle, const ControlArgs& args);
    // Routes a standard control's own messages through HandleMessage too.
    void Subclass();
    // The font of a control created with args: its own, or else its parent's.
    static HFONT FontFor(const ControlArgs& args);
    // Size in screen pixels, for texts measured in the window's font.
    void ResizePixels(int width, int height);

    // Messages of this window; the default passes them on to the class's procedure.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Paints what the parent shows under this window, for controls that look transparent.
    void PaintParentBackground(HDC dc) const;

    // Notifications that Win32 sends to the parent, reflected to the control.
    virtual void OnCommand(int /*code*/) {}
    virtual LRESULT OnNotify(const NMHDR& /*header*/) { return 0; }
    virtual HBRUSH OnControlColor(HDC /*dc*/) { return nullptr; }
    virtual void OnDrawItem(const DRAWITEMSTRUCT& /*item*/) {}

private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    void Adopt(HWND hwnd, const ControlArgs& args);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    WNDPROC previousProc_ = nullptr;
    std::vector<Window*> children_; // in keyboard order
};

// Holds a window's drawing while several changes are made to it; it is drawn anew once,
// when the suspension ends.
class RedrawSuspension {
public:
    explicit RedrawSuspension(Window& window);
    ~RedrawSuspension();
    RedrawSuspension(const RedrawSuspension&) = delete;
    RedrawSuspension& operator=(const RedrawSuspension&) = delete;

private:
    HWND hwnd_;
};

// The window procedure of every class of our own and of every subclassed control.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs an event handler of a form; whatever it throws is shown in the program-wide error
// box and the program goes on. False when the handler failed.
bool RunHandler(const std::function<void()>& handler);

// Registers a window class of our own (once per name) served by WindowProc.
void RegisterOwnClass(const char* className, HICON icon = nullptr, HICON smallIcon = nullptr);

} // namespace winui
