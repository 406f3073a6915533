#include "Form.h"

#include <algorithm>

#include "Button.h"
#include "Dpi.h"
#include "ErrorBox.h"
#include "Menu.h"
#include "TabControl.h"

namespace winui {

namespace {

struct FrameStyle {
    DWORD style;
    DWORD exStyle;
};

FrameStyle StyleOf(Border border)
{
    constexpr DWORD common = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    switch (border) {
    case Border::Sizeable: return {common | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_CONTROLPARENT};
    case Border::ToolWindow: return {common | WS_THICKFRAME, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT};
    case Border::Dialog: break;
    }
    return {common, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT};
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

HWND FindDescendant(HWND root, int id)
{
    IdSearch search{id, nullptr};
    EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Shown windows only: the controls of a hidden container are no stops either.
void CollectStops(const Window& container, std::vector<Window*>& stops)
{
    for (Window* child : container.TabOrder()) {
        if (!child->Visible())
            continue;
        if (child->IsTabStop())
            stops.push_back(child);
        CollectStops(*child, stops);
    }
}

// The stop that holds the focus: the focused window, or the nearest of its parents that is
// a stop (a combo box holds its edit field). The controls on a tab strip's page are stops of
// their own, so they are found before the strip.
Window* StopHolding(const std::vector<Window*>& stops, HWND focus)
{
    for (HWND window = focus; window; window = GetParent(window)) {
        const auto found =
            std::find_if(stops.begin(), stops.end(), [window](const Window* stop) { return stop->Handle() == window; });
        if (found != stops.end())
            return *found;
    }
    return nullptr;
}

bool KeyIsDown(int key) { return GetKeyState(key) < 0; }

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM windows)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

} // namespace

Form::Form(const FormArgs& args) : font_(args.font), centred_(!args.position)
{
    RegisterOwnClass(args.className, Icons().icon, Icons().smallIcon);
    const FrameStyle frame = StyleOf(args.border);
    RECT outer{0, 0, Scaled(args.width), Scaled(args.height)};
    if (args.size == FormSize::Client)
        AdjustWindowRectEx(&outer, frame.style, FALSE, frame.exStyle);
    const POINT place = args.position ? POINT{Scaled(args.position->x), Scaled(args.position->y)} : POINT{0, 0};
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    ControlArgs window{nullptr, nullptr, place.x, place.y, width, height, args.caption};
    CreateOwn(args.className, frame.style, frame.exStyle, window.Hidden().WithFont(font_),
              Application::MainFormHandle());
}

void Form::Created()
{
    try {
        FormCreate();
    } catch (const ProgramEnd&) {
        throw;
    } catch (...) {
        ShowErrorBox(std::current_exception());
    }
}

void Form::Show()
{
    if (!Visible()) {
        RunHandler([this] { FormShow(); });
        if (centred_)
            Centre();
        ShowWindow(Handle(), SW_SHOWNORMAL);
    }
    SetForegroundWindow(Handle());
    BringWindowToTop(Handle());
}

void Form::Hide() { SetVisible(false); }

void Form::ShowModal()
{
    const InputPause pause(this);
    Show();
    Application::HandleMessagesUntil([this] { return !Visible(); });
}

InputPause::InputPause(const Window* kept) : active_(GetActiveWindow())
{
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled_));
    if (kept)
        disabled_.erase(std::remove(disabled_.begin(), disabled_.end(), kept->Handle()), disabled_.end());
    for (HWND window : disabled_)
        EnableWindow(window, FALSE);
}

InputPause::~InputPause()
{
    for (HWND window : disabled_)
        EnableWindow(window, TRUE);
    if (active_ && IsWindowVisible(active_))
        SetActiveWindow(active_);
}

void Form::Close() { SendMessageA(Handle(), WM_CLOSE, 0, 0); }

void Form::SetDefaultButton(Button& button)
{
    defaultButton_ = &button;
    button.SetDefaultLook(true);
}

void Form::SetCancelButton(Button& button) { cancelButton_ = &button; }

void Form::Centre()
{
    RECT rect;
    GetWindowRect(Handle(), &rect);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<Window*> Form::TabStops() const
{
    std::vector<Window*> stops;
    CollectStops(*this, stops);
    return stops;
}

void Form::FocusStop(Window& stop)
{
    stop.Focus();
    // As in a dialog: a one-line edit field entered has its text selected (a text of many
    // lines would be scrolled to its end).
    const bool oneLine = !(GetWindowLongA(stop.Handle(), GWL_STYLE) & ES_MULTILINE);
    if (oneLine && (SendMessageA(stop.Handle(), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(stop.Handle(), EM_SETSEL, 0, -1);
}

void Form::MoveFocus(bool forward)
{
    const std::vector<Window*> stops = TabStops();
    if (stops.empty())
        return;
    const auto current = std::find(stops.begin(), stops.end(), StopHolding(stops, GetFocus()));
    std::size_t next = 0;
    if (current == stops.end())
        next = forward ? 0 : stops.size() - 1;
    else if (forward)
        next = (static_cast<std::size_t>(current - stops.begin()) + 1) % stops.size();
    else
        next = (static_cast<std::size_t>(current - stops.begin()) + stops.size() - 1) % stops.size();
    FocusStop(*stops[next]);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the form's tab strip, wherever the focus is.
bool Form::SwitchPage(bool forward)
{
    for (Window* stop : TabStops())
        if (auto* pages = dynamic_cast<TabControl*>(stop)) {
            pages->SelectNext(forward);
            return true;
        }
    return false;
}

void Form::RestoreFocus()
{
    const auto stops = TabStops();
    if (StopHolding(stops, savedFocus_))
        SetFocus(savedFocus_);
    else if (!stops.empty())
        FocusStop(*stops.front());
}

Button* Form::DefaultButton() const
{
    // Enter presses the focused button; elsewhere the default button.
    if (auto* focused = dynamic_cast<Button*>(FromHandle(GetFocus())))
        return focused;
    return defaultButton_;
}

void Form::ShowDefaultLook(HWND focus)
{
    auto* focused = dynamic_cast<Button*>(FromHandle(focus));
    for (Window* stop : TabStops())
        if (auto* button = dynamic_cast<Button*>(stop))
            button->SetDefaultLook(focused ? button == focused : button == defaultButton_);
}

bool Form::PreTranslate(MSG& message)
{
    if (menu_ && menu_->TranslateShortcut(Handle(), message))
        return true;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !KeyIsDown(VK_MENU)) {
        if (KeyIsDown(VK_CONTROL))
            return SwitchPage(!KeyIsDown(VK_SHIFT));
        MoveFocus(!KeyIsDown(VK_SHIFT));
        ShowDefaultLook(GetFocus());
        return true;
    }
    // Enter, mnemonics and the arrow keys as in a dialog.
    return IsDialogMessageA(Handle(), &message) != FALSE;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: {
        CloseAction action = CloseAction::Close;
        if (!RunHandler([&] { FormClose(action); }) || action == CloseAction::None)
            return 0;
        Hide();
        if (Application::IsMainForm(this))
            Application::Terminate();
        return 0;
    }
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
        if (const Button* button = DefaultButton())
            return MAKELRESULT(GetDlgCtrlID(button->Handle()), DC_HASDEFID);
        return 0;
    case WM_COMMAND:
        // Menu commands and shortcuts (code 0 and 1) come without a control, and so does
        // Enter, naming the default button by id.
        if (lParam == 0) {
            const int id = LOWORD(wParam);
            if (menu_ && menu_->Run(id))
                return 0;
            // Escape, as the dialog keyboard reports it.
            if (id == IDCANCEL && cancelButton_) {
                cancelButton_->Click();
                return 0;
            }
            if (auto* button = dynamic_cast<Button*>(FromHandle(FindDescendant(Handle(), id))))
                button->Click();
            return 0;
        }
        break;
    case WM_MENUSELECT:
        if (menu_)
            menu_->Highlighted(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        break;
    case WM_EXITMENULOOP:
        if (menu_)
            menu_->Closed();
        break;
    default: break;
    }
    return CallDefault(message, wParam, lParam);
}

} // namespace winui
