/*
 * Captures parts of the screen and draws standard icons into 32-bit memory bitmaps, returning
 * 0x00RRGGBB pixels so the two can be compared directly. Render owns the bitmap and device-context
 * setup, and the drawing callback only paints into the context it is given. SaveScreenPicture
 * takes captures again and again until two in a row are identical, then writes the last one as a
 * 24-bit bottom-up BMP file.
 */
#include "Screen.h"

#include <fstream>
#include <functional>

#include "Driver.h"

namespace e2e {

namespace {

// Runs draw on a fresh 32-bit top-down bitmap of the given size and returns its pixels.
Pixels Render(int width, int height, const std::function<void(HDC)>& draw)
{
    Pixels pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so data[0] is the top-left pixel, as Pixels
    // promises.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If any GDI object fails, the function returns empty Pixels with zero size, which
    // SaveScreenPicture treats as failure.
    if (memory && bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        draw(memory);
        // Ensures any queued GDI drawing has reached the section's memory before it is read.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        pixels.width = width;
        pixels.height = height;
        // Rows of 32 bits each need no padding, so the pixels are exactly width times height
        // values.
        pixels.data.assign(first, first + static_cast<std::size_t>(width) * height);
        // The top byte is not colour, so it is cleared to keep comparisons of equal colours equal.
        for (auto& pixel : pixels.data)
            pixel &= 0xFFFFFF;
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool WriteBmp(const Pixels& pixels, const std::string& path)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, padded to 16.
    const int stride = (pixels.width * 3 + 3) & ~3;
    const DWORD imageSize = static_cast<DWORD>(stride) * pixels.height;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42; // "BM"
    // The header is 14 bytes and the info 40, so pixels start at byte 54, with the width at offset
    // 18 and the height at 22.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + imageSize;
    info.biSize = sizeof(info);
    info.biWidth = pixels.width;
    info.biHeight = pixels.height; // bottom-up rows, as most viewers expect
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageSize;
    std::string rows(imageSize, '\0');
    for (int y = 0; y < pixels.height; ++y) {
        // Row y of the top-down pixels goes to row height-1-y, because the file is written
        // bottom-up.
        char* row = rows.data() + static_cast<std::size_t>(pixels.height - 1 - y) * stride;
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t pixel = pixels.data[static_cast<std::size_t>(y) * pixels.width + x];
            // The low byte of 0x00RRGGBB is blue, and BMP stores each pixel as blue, green, red.
            row[x * 3] = static_cast<char>(pixel & 0xFF);
            row[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    return static_cast<bool>(out);
}

} // namespace

Pixels CaptureScreen(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    return Render(width, height, [&](HDC target) {
        HDC screen = GetDC(nullptr);
        BitBlt(target, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

Pixels DrawnIcon(LPCSTR standardIcon, int size, std::uint32_t background)
{
    return Render(size, size, [&](HDC target) {
        // RGB builds a COLORREF as 0x00BBGGRR, so the 0xRRGGBB parameter is first split into its
        // parts.
        HBRUSH brush = CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
        RECT all{0, 0, size, size};
        FillRect(target, &all, brush);
        DeleteObject(brush);
        DrawIconEx(target, 0, 0, LoadIconA(nullptr, standardIcon), size, size, 0, nullptr, DI_NORMAL);
    });
}

bool SaveWindowPicture(HWND window, const std::string& path)
{
    RECT rect;
    return GetWindowRect(window, &rect) && SaveScreenPicture(rect, path);
}

bool SaveScreenPicture(const RECT& rect, const std::string& path)
{
    // Painting follows showing by a moment: take the picture once it stops changing.
    constexpr DWORD SteadyMs = 200;
    Pixels pixels = CaptureScreen(rect);
    // Each try sleeps 200 ms before capturing, so up to about 25 tries fit in the 5000 ms. The
    // result is not checked, so the latest capture is saved either way.
    WaitUntil(
        [&] {
            Sleep(SteadyMs);
            Pixels next = CaptureScreen(rect);
            const bool steady = next.data == pixels.data;
            pixels = std::move(next);
            return steady;
        },
        5000);
    return !pixels.data.empty() && WriteBmp(pixels, path);
}

} // namespace e2e
