#pragma once
// A strip of tabs over one page shared by all tabs; the page's controls are its children.
#include <functional>
#include <string>

#include "Window.h"

namespace winui {

class TabControl : public Window {
public:
    void Create(const ControlArgs& args, std::function<void()> onChange = {});

    void AddTab(const std::string& caption);
    int TabCount() const;
    int SelectedIndex() const; // -1: no tab

    std::function<void()> onChange; // the user selected another tab

protected:
    LRESULT OnNotify(const NMHDR& header) override;
};

} // namespace winui
