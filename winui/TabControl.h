#pragma once
// A strip of tabs over one page shared by all tabs; the page's controls are its children.
// The strip is a stop of the keyboard order; Left and Right choose a tab while it has the
// focus, and its form turns the pages with Ctrl+Tab.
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
    // Selects the next or the previous tab, round, as the user does.
    void SelectNext(bool forward);

    std::function<void()> onChange; // the user selected another tab

protected:
    LRESULT OnNotify(const NMHDR& header) override;
};

} // namespace winui
