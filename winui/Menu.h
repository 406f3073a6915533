#pragma once
// The menu bar of a form: submenus of commands, their shortcut keys and hints.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace winui {

class Form;
class MenuItem;

// Menu commands count from here, apart from the ids of controls.
constexpr int MenuIdBase = 40000;

// A key with or without Ctrl, as the menu shows it ("Ctrl+N", "F2") and the keyboard
// presses it. key 0: none.
struct Shortcut {
    UINT key = 0;
    bool ctrl = false;
};
inline Shortcut Ctrl(UINT key) { return {key, true}; }
inline Shortcut Key(UINT key) { return {key, false}; }
std::string ShortcutText(const Shortcut& shortcut);

struct MenuItemArgs {
    std::string caption; // "&" marks the access letter
    Shortcut shortcut = {};
    std::string hint = {}; // shown beside the command while it is highlighted
};

class MenuBar {
public:
    MenuBar() = default;
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;
    ~MenuBar();

    void Create(Form& form);

private:
    friend class Form;
    friend class MenuItem;
    void Append(HMENU menu, UINT flags, UINT_PTR id, const std::string& text);
    int Add(MenuItem& command);
    // The shortcut's command runs through the form's WM_COMMAND.
    bool TranslateShortcut(HWND form, MSG& message);
    bool Run(int id);
    void Highlighted(UINT item, UINT flags, HMENU menu);
    void Closed();
    void ShowHint(const std::string& hint, HMENU menu, UINT id);

    HWND form_ = nullptr;
    HMENU menu_ = nullptr;
    HACCEL shortcuts_ = nullptr;
    HWND hint_ = nullptr;
    std::vector<MenuItem*> commands_;
};

class MenuItem {
public:
    // A submenu on the menu bar.
    void Create(MenuBar& bar, const std::string& caption);
    // A command of a submenu.
    void Create(MenuItem& submenu, const MenuItemArgs& args, std::function<void()> onClick);

    std::function<void()> onClick;

private:
    friend class MenuBar;
    MenuBar* bar_ = nullptr;
    HMENU submenu_ = nullptr;
    Shortcut shortcut_;
    std::string hint_;
};

} // namespace winui
