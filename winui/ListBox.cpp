/*
 * Wraps a standard list box: items are added, read and moved through LB_ messages, and a double
 * click reaches onDoubleClick through OnCommand. Replace and Exchange are built from Delete,
 * Insert and the selection calls.
 */
#include "ListBox.h"

#include "Dpi.h"

namespace winui {

void ListBox::Create(const ControlArgs& args) { CreateList(args, 0); }

void ListBox::CreateList(const ControlArgs& args, DWORD extraStyle)
{
    // LBS_NOINTEGRALHEIGHT keeps the height given instead of shrinking it to whole items, and
    // LBS_NOTIFY makes the control send LBN_DBLCLK.
    CreateStandard("ListBox", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | extraStyle,
                   WS_EX_CLIENTEDGE, args);
}

void ListBox::SetItemHeight(int height) { Send(LB_SETITEMHEIGHT, 0, Scaled(height)); }

std::string ListBox::Item(int index) const
{
    const LRESULT length = Send(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length == LB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return text;
}

// Index -1 appends at the end.
void ListBox::Add(const std::string& text) { Insert(-1, text); }

void ListBox::Insert(int index, const std::string& text)
{
    Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void ListBox::Replace(int index, const std::string& text)
{
    Delete(index);
    Insert(index, text);
}

void ListBox::Exchange(int first, int second)
{
    // Deleting an item can clear the selection, so it is saved first and restored after both
    // replacements; firstText is read before item first is overwritten.
    const int selected = SelectedIndex();
    const std::string firstText = Item(first);
    Replace(first, Item(second));
    Replace(second, firstText);
    Select(selected);
}

void ListBox::Delete(int index) { Send(LB_DELETESTRING, static_cast<WPARAM>(index)); }

void ListBox::Clear() { Send(LB_RESETCONTENT); }

int ListBox::SelectedIndex() const { return static_cast<int>(Send(LB_GETCURSEL)); }

void ListBox::Select(int index) { Send(LB_SETCURSEL, static_cast<WPARAM>(index)); }

void ListBox::OnCommand(int code)
{
    if (code == LBN_DBLCLK && onDoubleClick)
        RunHandler(onDoubleClick);
}

} // namespace winui
