#pragma once
// Every control of the layer carries its name in the form's code (ControlArgs::name) as a
// window property holding a global atom. Both live in the window system, not in the
// program's memory, so another process (a test driving the program) finds a control by
// its name, wherever the control stands.
#include <windows.h>

#include <string>

namespace winui {

constexpr const char* ControlNameProperty = "WinuiName";

// The control's name, also of a window of another process; empty when it has none.
std::string ControlName(HWND window);

} // namespace winui
