/*
 * Builds a report-view list: each heading is inserted at position columns_, which then grows by
 * one, and each row is appended at the current item count.
 */
#include "ListView.h"

#include <commctrl.h>

#include "Dpi.h"

namespace winui {

void ListView::Create(const ControlArgs& args)
{
    CreateStandard(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE, args);
    Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
}

void ListView::AddColumn(const std::string& heading, int width)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = Scaled(width);
    column.pszText = const_cast<char*>(heading.c_str());
    Send(LVM_INSERTCOLUMNA, columns_++, reinterpret_cast<LPARAM>(&column));
}

void ListView::AddRow(const std::vector<std::string>& cells)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // The item count is the index just past the last row, so the row goes at the end.
    item.iItem = static_cast<int>(Send(LVM_GETITEMCOUNT));
    for (std::size_t column = 0; column < cells.size(); ++column) {
        item.iSubItem = static_cast<int>(column);
        item.pszText = const_cast<char*>(cells[column].c_str());
        // The first cell creates the row with LVM_INSERTITEMA, and later cells fill its subitems
        // with LVM_SETITEMTEXTA. An empty cells list adds no row.
        Send(column == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, static_cast<WPARAM>(item.iItem),
             reinterpret_cast<LPARAM>(&item));
    }
}

void ListView::Clear() { Send(LVM_DELETEALLITEMS); }

} // namespace winui
