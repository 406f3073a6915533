#pragma once
// What the screen shows: pictures of windows, for the icon of a message box and for
// screenshots a person looks at.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Pixels as 0x00RRGGBB, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;
};

Pixels CaptureScreen(const RECT& rect);
// A standard icon (IDI_...) drawn at the size on a background of one colour, as a static
// control shows it.
Pixels DrawnIcon(LPCSTR standardIcon, int size, std::uint32_t background);
// Saves what the screen shows of the window, once painting has settled, as a 24-bit BMP.
bool SaveWindowPicture(HWND window, const std::string& path);
// The same for a part of the screen (a window with its open menu, say).
bool SaveScreenPicture(const RECT& rect, const std::string& path);

} // namespace e2e
