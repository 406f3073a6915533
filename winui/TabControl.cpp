/*
 * Wraps a tab control. Tabs are appended at the end, and onChange runs both when the user picks a
 * tab (TCN_SELCHANGE through OnNotify) and when SelectNext moves the selection, since
 * TCM_SETCURSEL sends no notification.
 */
#include "TabControl.h"

#include <commctrl.h>

namespace winui {

void TabControl::Create(const ControlArgs& args, std::function<void()> handler)
{
    onChange = std::move(handler);
    // Subclassed: the page's controls send their notifications here.
    CreateStandard(WC_TABCONTROLA, WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, args);
    Subclass();
}

void TabControl::AddTab(const std::string& caption)
{
    std::string text = caption;
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    Send(TCM_INSERTITEMA, static_cast<WPARAM>(TabCount()), reinterpret_cast<LPARAM>(&item));
}

int TabControl::TabCount() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }

int TabControl::SelectedIndex() const { return static_cast<int>(Send(TCM_GETCURSEL)); }

void TabControl::SelectNext(bool forward)
{
    const int count = TabCount();
    if (count < 2)
        return;
    // Going back adds count - 1 instead of subtracting 1, so the modulo stays nonnegative: with 3
    // tabs, going back from tab 0 gives (0 + 2) % 3 = 2.
    const int next = (SelectedIndex() + (forward ? 1 : count - 1)) % count;
    Send(TCM_SETCURSEL, static_cast<WPARAM>(next));
    if (onChange)
        RunHandler(onChange);
}

LRESULT TabControl::OnNotify(const NMHDR& header)
{
    if (header.code == static_cast<UINT>(TCN_SELCHANGE) && onChange)
        RunHandler(onChange);
    return 0;
}

} // namespace winui
