#include "Form.h"

#include "Application.h"
#include "Button.h"

namespace winui {

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

struct IdSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND child, LPARAM state)
{
    auto* search = reinterpret_cast<IdSearch*>(state);
    if (GetDlgCtrlID(child) != search->id)
        return TRUE;
    search->found = child;
    return FALSE;
}

// The program icon, large and small, loaded once for all forms: a class registered without
// a small icon gets a scaled copy of the large one made anew, which is slow under Wine.
struct ProgramIcons {
    HICON icon;
    HICON smallIcon;
};

const ProgramIcons& Icons()
{
    const HMODULE program = GetModuleHandleA(nullptr);
    static const ProgramIcons icons{
        LoadIconA(program, "MAINICON"),
        static_cast<HICON>(LoadImageA(program, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED)),
    };
    return icons;
}

HWND FindDescendant(HWND root, int id)
{
    IdSearch search{id, nullptr};
    EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

Form::Form(const FormArgs& args) : font_("MS Sans Serif", 11), centred_(args.centred)
{
    RegisterOwnClass(args.className, Icons().icon, Icons().smallIcon);
    RECT outer{0, 0, args.clientWidth, args.clientHeight};
    AdjustWindowRectEx(&outer, FormStyle, FALSE, FormExStyle);
    const ControlArgs window{nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, args.caption, false,
                             &font_};
    CreateOwn(args.className, FormStyle, FormExStyle, window);
}

void Form::Show()
{
    if (!Visible()) {
        if (centred_)
            Centre();
        ShowWindow(Handle(), SW_SHOWNORMAL);
    }
    SetForegroundWindow(Handle());
    BringWindowToTop(Handle());
}

void Form::Hide() { SetVisible(false); }

void Form::Close() { SendMessageA(Handle(), WM_CLOSE, 0, 0); }

void Form::SetDefaultButton(Button& button)
{
    defaultButton_ = &button;
    button.SetDefaultLook(true);
}

void Form::Centre()
{
    const int left = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
    Move(left, top);
}

void Form::RestoreFocus()
{
    HWND focus = savedFocus_;
    if (!focus || !IsChild(Handle(), focus) || !IsWindowVisible(focus) || !IsWindowEnabled(focus))
        focus = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (focus)
        SetFocus(focus);
}

int Form::DefaultButtonId() const
{
    // Enter presses the focused button; elsewhere the default button.
    const auto* focused = dynamic_cast<Button*>(FromHandle(GetFocus()));
    const Button* button = focused ? focused : defaultButton_;
    return button ? GetDlgCtrlID(button->Handle()) : 0;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        Hide();
        if (Application::IsMainForm(this))
            Application::Terminate();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                savedFocus_ = focus;
        } else {
            RestoreFocus();
        }
        return 0;
    case DM_GETDEFID:
        if (const int id = DefaultButtonId())
            return MAKELRESULT(id, DC_HASDEFID);
        return 0;
    case WM_COMMAND:
        // Enter names the button by id alone when the button lies inside a container.
        if (lParam == 0 && HIWORD(wParam) == BN_CLICKED) {
            if (auto* button = dynamic_cast<Button*>(FromHandle(FindDescendant(Handle(), LOWORD(wParam)))))
                button->Click();
            return 0;
        }
        break;
    default:
        break;
    }
    return CallDefault(message, wParam, lParam);
}

void SetTabOrder(std::initializer_list<const Window*> controls)
{
    HWND previous = HWND_TOP;
    for (const Window* control : controls) {
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Handle();
    }
}

} // namespace winui
