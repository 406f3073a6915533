#include "TabControl.h"

#include <commctrl.h>

namespace winui {

void TabControl::Create(const ControlArgs& args, std::function<void()> onChange)
{
    this->onChange = std::move(onChange);
    // Control parent: Tab moves into the page's controls. Subclassed: the page's controls
    // send their notifications here.
    CreateStandard(WC_TABCONTROLA, WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, args);
    Subclass();
}

void TabControl::AddTab(const std::string& caption)
{
    std::string text = caption;
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(Handle(), TCM_INSERTITEMA, static_cast<WPARAM>(TabCount()), reinterpret_cast<LPARAM>(&item));
}

int TabControl::TabCount() const { return static_cast<int>(SendMessageA(Handle(), TCM_GETITEMCOUNT, 0, 0)); }

int TabControl::SelectedIndex() const { return static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0)); }

LRESULT TabControl::OnNotify(const NMHDR& header)
{
    if (header.code == static_cast<UINT>(TCN_SELCHANGE) && onChange)
        onChange();
    return 0;
}

} // namespace winui
