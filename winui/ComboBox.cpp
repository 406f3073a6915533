/*
 * Combo boxes whose heights are given at 96 DPI and scaled. onChange runs through RunHandler only
 * for CBN_SELCHANGE, the user's change of selection.
 */
#include "ComboBox.h"

#include "Dpi.h"

namespace winui {

namespace {

constexpr int DroppedListHeight = 200;
constexpr int FieldFrame = 6; // the closed box's borders around its selection field

} // namespace

void ComboBox::Create(const ControlArgs& args, ComboKind kind, std::function<void()> handler)
{
    onChange = std::move(handler);
    ControlArgs withList = args;
    // A combo box's window height includes its dropped list, so 200 units are added to the closed
    // box's height.
    withList.height = args.height + DroppedListHeight;
    const DWORD style = kind == ComboKind::DropDown ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
    CreateStandard("ComboBox", style | WS_VSCROLL | WS_TABSTOP, 0, withList);
    // Index -1 sets the height of the closed selection field. A box 21 units high at 96 DPI gets a
    // field of 21 - 6 = 15 pixels.
    Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Scaled(args.height) - FieldFrame);
    // The edit field does not take the text given at creation.
    if (kind == ComboKind::DropDown)
        SetText(args.text);
}

void ComboBox::SetItemHeight(int height) { Send(CB_SETITEMHEIGHT, 0, Scaled(height)); }

void ComboBox::Add(const std::string& text) { Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())); }

void ComboBox::Clear() { Send(CB_RESETCONTENT); }

int ComboBox::SelectedIndex() const { return static_cast<int>(Send(CB_GETCURSEL)); }

void ComboBox::Select(int index) { Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }

void ComboBox::OnCommand(int code)
{
    if (code == CBN_SELCHANGE && onChange)
        RunHandler(onChange);
}

} // namespace winui
