#pragma once
// A list box with single selection.
#include <functional>
#include <string>

#include "Window.h"

namespace winui {

class ListBox : public Window {
public:
    void Create(const ControlArgs& args, std::function<void()> onChange = {});

    int Count() const;
    std::string Item(int index) const;
    void Add(const std::string& text);
    void SetItem(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    int SelectedIndex() const; // -1: none
    void Select(int index);

    std::function<void()> onChange;      // the user selected another item
    std::function<void()> onDoubleClick;

protected:
    void OnCommand(int code) override;
};

} // namespace winui
