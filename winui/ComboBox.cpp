#include "ComboBox.h"

namespace winui {

void ComboBox::Create(const ControlArgs& args, std::function<void()> onChange)
{
    this->onChange = std::move(onChange);
    // The height given is the closed box's; the dropped list gets room of its own.
    ControlArgs withList = args;
    withList.height = args.height + 200;
    CreateStandard("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, withList);
}

int ComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string ComboBox::Item(int index) const
{
    const LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == CB_ERR ? 0 : static_cast<std::size_t>(got));
    return text;
}

void ComboBox::Add(const std::string& text)
{
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::Clear() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }

int ComboBox::SelectedIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void ComboBox::Select(int index) { SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

void ComboBox::OnCommand(int code)
{
    if (code == CBN_SELCHANGE && onChange)
        onChange();
}

} // namespace winui
