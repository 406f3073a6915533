#pragma once
// Item texts of list boxes and combo boxes.
#include <windows.h>

#include <string>

namespace winui {

// The text of item index, asked with the control's length and text messages (LB_ or CB_);
// empty when there is no such item.
std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index);

} // namespace winui
