#pragma once
// The screen's resolution: forms are laid out in pixels at 96 DPI and shown at the
// screen's, so that they keep their proportions on a high-DPI screen.
namespace winui {

// The screen's pixels per inch, read once.
int Dpi();
// A length at 96 DPI as screen pixels, and back.
int Scaled(int length);
int Unscaled(int pixels);

} // namespace winui
