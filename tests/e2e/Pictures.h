#pragma once
// Small picture files for the tab icons, made here so the tests need no files of their own.
#include <string>

namespace e2e {

// A 32 x 32 true-colour bitmap file (.bmp) in the colour 0xRRGGBB.
std::string BitmapFile(unsigned colour);
// A 32 x 32 icon file (.ico) with one 32-bit image in the colour 0xRRGGBB.
std::string IconFile(unsigned colour);

} // namespace e2e
