/*
 * Reads the screen's vertical pixels per inch once, falling back to 96. Lengths are converted with
 * MulDiv, which rounds: at 144 DPI, 10 units become 15 pixels.
 */
#include "Dpi.h"

#include <windows.h>

namespace winui {

int Dpi()
{
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return pixelsPerInch > 0 ? pixelsPerInch : 96;
    }();
    return dpi;
}

int Scaled(int length) { return MulDiv(length, Dpi(), 96); }

int Unscaled(int pixels) { return MulDiv(pixels, 96, Dpi()); }

} // namespace winui
