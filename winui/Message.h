#pragma once
// Every message box of a program goes through here.
#include <string>

namespace winui {

// A MessageBoxA without owner window; flags are MB_* buttons and icon. Returns the
// button pressed (IDOK, IDYES, ...).
int ShowMessage(const std::string& text, const std::string& caption, unsigned flags);

} // namespace winui
