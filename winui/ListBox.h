#pragma once
// A list box with single selection.
#include <functional>
#include <string>

#include "Window.h"

namespace winui {

class ListBox : public Window {
public:
    void Create(const ControlArgs& args);
    void SetItemHeight(int height);

    std::string Item(int index) const; // empty when there is no such item
    void Add(const std::string& text);
    void Insert(int index, const std::string& text);
    // Puts text in the place of item index, which is then not selected.
    void Replace(int index, const std::string& text);
    // Exchanges the texts of two items; the selection stays where it is.
    void Exchange(int first, int second);
    void Delete(int index);
    void Clear();
    int SelectedIndex() const; // -1: none
    void Select(int index);    // -1: none

    std::function<void()> onDoubleClick;

protected:
    void CreateList(const ControlArgs& args, DWORD extraStyle);
    void OnCommand(int code) override;
};

} // namespace winui
