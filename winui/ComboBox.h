#pragma once
// A drop-down list to pick one of its items, with or without an edit field.
#include <functional>
#include <string>

#include "Window.h"

namespace winui {

enum class ComboKind {
    DropDownList, // only the items can be chosen
    DropDown,     // an edit field over the list; its text may be any
};

class ComboBox : public Window {
public:
    // The height given is that of the closed box.
    void Create(const ControlArgs& args, ComboKind kind = ComboKind::DropDownList, std::function<void()> onChange = {});
    // The height of the items of the dropped list.
    void SetItemHeight(int height);

    void Add(const std::string& text);
    void Clear();
    int SelectedIndex() const; // -1: none
    void Select(int index);

    std::function<void()> onChange; // the user picked an item

protected:
    void OnCommand(int code) override;
};

} // namespace winui
