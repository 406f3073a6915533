#include "Pictures.h"

#include <cstdint>

namespace e2e {

namespace {

constexpr int Side = 32;

void Put16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// BITMAPINFOHEADER; an icon image records twice its height (colour rows, then mask rows).
void PutInfoHeader(std::string& out, int recordedHeight, int bitCount)
{
    Put32(out, 40);
    Put32(out, Side);
    Put32(out, static_cast<std::uint32_t>(recordedHeight));
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(bitCount));
    for (int field = 0; field < 6; ++field) // compression, sizes, resolutions, colours
        Put32(out, 0);
}

std::string Pixels(unsigned colour, int bytesPerPixel)
{
    std::string pixels;
    for (int n = 0; n < Side * Side; ++n) {
        pixels += static_cast<char>(colour & 0xFF);
        pixels += static_cast<char>((colour >> 8) & 0xFF);
        pixels += static_cast<char>((colour >> 16) & 0xFF);
        if (bytesPerPixel == 4)
            pixels += static_cast<char>(0xFF);
    }
    return pixels;
}

} // namespace

std::string BitmapFile(unsigned colour)
{
    const std::string pixels = Pixels(colour, 3); // 96-byte rows need no padding
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + 40 + pixels.size()));
    Put32(file, 0);
    Put32(file, 14 + 40);
    PutInfoHeader(file, Side, 24);
    return file + pixels;
}

std::string IconFile(unsigned colour)
{
    std::string image;
    PutInfoHeader(image, 2 * Side, 32);
    image += Pixels(colour, 4);
    image += std::string(Side * Side / 8, '\0'); // AND mask: every pixel opaque

    std::string file;
    Put16(file, 0); // reserved
    Put16(file, 1); // icon
    Put16(file, 1); // one image
    file += static_cast<char>(Side);
    file += static_cast<char>(Side);
    file += '\0'; // no palette
    file += '\0';
    Put16(file, 1);  // planes
    Put16(file, 32); // bits per pixel
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 6 + 16);
    return file + image;
}

} // namespace e2e
