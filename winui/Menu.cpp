/*
 * Builds a form's menu bar of submenus and commands. Each command registers with its MenuBar,
 * which numbers it MenuIdBase plus its position in commands_ and rebuilds the accelerator table
 * from every shortcut. Run maps an id back to that command's onClick, and Highlighted shows the
 * command's hint in a tracking tooltip beside the item. The bar must be created before its
 * submenus, and a submenu before its commands.
 */
#include "Menu.h"

#include <commctrl.h>

#include "Form.h"

namespace winui {

namespace {

// The one tool of the hint tip: the form, as a whole.
TOOLINFOA HintTool(HWND form)
{
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form;
    return tool;
}

} // namespace

std::string ShortcutText(const Shortcut& shortcut)
{
    std::string key;
    // F keys are named by their number, so VK_F1 + 1 shows as "F2". Any other key shows as the
    // character of its key code, which fits letters and digits.
    if (shortcut.key >= VK_F1 && shortcut.key <= VK_F24)
        key = "F" + std::to_string(shortcut.key - VK_F1 + 1);
    else
        key = std::string(1, static_cast<char>(shortcut.key));
    return shortcut.ctrl ? "Ctrl+" + key : key;
}

MenuBar::~MenuBar()
{
    if (shortcuts_)
        DestroyAcceleratorTable(shortcuts_);
    if (hint_)
        DestroyWindow(hint_);
}

void MenuBar::Create(Form& form)
{
    form_ = form.Handle();
    menu_ = CreateMenu();
    SetMenu(form_, menu_);
    form.menu_ = this;
}

void MenuBar::Append(HMENU menu, UINT flags, UINT_PTR id, const std::string& text)
{
    AppendMenuA(menu, flags, id, text.c_str());
    DrawMenuBar(form_);
}

int MenuBar::Add(MenuItem& command)
{
    commands_.push_back(&command);
    std::vector<ACCEL> keys;
    // An accelerator table cannot be changed once made, so the whole table is rebuilt from every
    // command. The command at position i gets id MenuIdBase + i; for example, the third gets
    // 40002.
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Shortcut& shortcut = commands_[i]->shortcut_;
        if (shortcut.key)
            keys.push_back({static_cast<BYTE>(FVIRTKEY | (shortcut.ctrl ? FCONTROL : 0)),
                            static_cast<WORD>(shortcut.key), static_cast<WORD>(MenuIdBase + i)});
    }
    if (shortcuts_)
        DestroyAcceleratorTable(shortcuts_);
    // With no shortcuts the table is null, and TranslateShortcut then lets every message through.
    shortcuts_ = keys.empty() ? nullptr : CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
    return MenuIdBase + static_cast<int>(commands_.size()) - 1;
}

bool MenuBar::TranslateShortcut(HWND form, MSG& message)
{
    return shortcuts_ && TranslateAcceleratorA(form, shortcuts_, &message);
}

bool MenuBar::Run(int id)
{
    const int index = id - MenuIdBase;
    if (index < 0 || index >= static_cast<int>(commands_.size()))
        return false;
    if (const auto& onClick = commands_[static_cast<std::size_t>(index)]->onClick)
        RunHandler(onClick);
    return true;
}

void MenuBar::Highlighted(UINT item, UINT flags, HMENU menu)
{
    const int index = static_cast<int>(item) - MenuIdBase;
    // Only a command item keeps a hint shown. A submenu entry, a null menu, flags of 0xFFFF or a
    // command without a hint all hide it.
    const bool command = menu && flags != 0xFFFF && !(flags & MF_POPUP);
    if (!command || index < 0 || index >= static_cast<int>(commands_.size()) ||
        commands_[static_cast<std::size_t>(index)]->hint_.empty()) {
        Closed();
        return;
    }
    ShowHint(commands_[static_cast<std::size_t>(index)]->hint_, menu, item);
}

void MenuBar::ShowHint(const std::string& hint, HMENU menu, UINT id)
{
    // No status bar to show it in: the hint follows the highlighted command as a tip.
    if (!hint_) {
        // The tip is made once, on the first hint, with one tracking tool for the form; later
        // hints only change its text and position.
        hint_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form_, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        TOOLINFOA tool = HintTool(form_);
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.lpszText = const_cast<char*>("");
        SendMessageA(hint_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    TOOLINFOA tool = HintTool(form_);
    std::string text = hint;
    tool.lpszText = text.data();
    SendMessageA(hint_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    SetWindowTextA(hint_, hint.c_str()); // so that the tip can be read like any window

    RECT item{};
    // The highlighted item's rectangle is found by matching its id at each position. The tip is
    // placed 4 pixels to the right of that rectangle, at its top.
    for (int position = 0, count = GetMenuItemCount(menu); position < count; ++position)
        if (GetMenuItemID(menu, position) == id)
            GetMenuItemRect(form_, menu, static_cast<UINT>(position), &item);
    SendMessageA(hint_, TTM_TRACKPOSITION, 0, MAKELPARAM(item.right + 4, item.top));
    SendMessageA(hint_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void MenuBar::Closed()
{
    if (!hint_)
        return;
    TOOLINFOA tool = HintTool(form_);
    // The tip is hidden, not destroyed, so the next hint reuses it.
    SendMessageA(hint_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void MenuItem::Create(MenuBar& bar, const std::string& caption)
{
    bar_ = &bar;
    submenu_ = CreatePopupMenu();
    bar.Append(bar.menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu_), caption);
}

void MenuItem::Create(MenuItem& submenu, const MenuItemArgs& args, std::function<void()> handler)
{
    bar_ = submenu.bar_;
    shortcut_ = args.shortcut;
    hint_ = args.hint;
    onClick = std::move(handler);
    const int id = bar_->Add(*this);
    // The tab before the shortcut text makes the menu align that text to the right, as in
    // "&New\tCtrl+N".
    const std::string text = shortcut_.key ? args.caption + "\t" + ShortcutText(shortcut_) : args.caption;
    bar_->Append(submenu.submenu_, MF_STRING, static_cast<UINT_PTR>(id), text);
}

} // namespace winui
