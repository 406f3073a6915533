#pragma once
// A drop-down list to pick one of its items.
#include <functional>
#include <string>

#include "Window.h"

namespace winui {

class ComboBox : public Window {
public:
    void Create(const ControlArgs& args, std::function<void()> onChange = {});

    int Count() const;
    std::string Item(int index) const;
    void Add(const std::string& text);
    void Clear();
    int SelectedIndex() const; // -1: none
    void Select(int index);

    std::function<void()> onChange; // the user picked an item

protected:
    void OnCommand(int code) override;
};

} // namespace winui
