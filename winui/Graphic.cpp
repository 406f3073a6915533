/*
 * Loads pictures from files or program resources into Graphic objects, each owning a GDI bitmap,
 * icon or enhanced metafile that it draws stretched into a given box. LoadGraphicFile picks the
 * decoder by the lower-cased extension. JPEG goes through OLE into a copied DIB section, Windows
 * metafiles are converted into enhanced ones, and enhanced metafiles are built from the bytes.
 * Bitmaps and icons are loaded by the system from the path. Decode failures throw orbelin::Error
 * naming the path, and read failures throw orbelin::IoError.
 */
#include "Graphic.h"

#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Error.h"
#include "IoError.h"
#include "WinPath.h"

namespace winui {

namespace {

// Owns the bitmap and deletes it on destruction; each draw scales the whole bitmap to the box.
class BitmapGraphic : public Graphic {
public:
    explicit BitmapGraphic(HBITMAP bitmap) : bitmap_(bitmap) {}
    ~BitmapGraphic() override { DeleteObject(bitmap_); }

    void Draw(HDC dc, const RECT& box) const override
    {
        BITMAP info{};
        // The bitmap's own size is the source rectangle, so a 32 by 32 bitmap drawn into a 64 by
        // 64 box is doubled.
        GetObjectA(bitmap_, sizeof info, &info);
        const HDC source = CreateCompatibleDC(dc);
        // The previous object is selected back before the memory DC is deleted, so the bitmap is
        // not left selected in it.
        const HGDIOBJ previous = SelectObject(source, bitmap_);
        // Smooth when the box is not the picture's size, as on a high-DPI screen; halftoning
        // wants the brush origin set after it is chosen.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source, 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
    }

private:
    HBITMAP bitmap_;
};

class IconGraphic : public Graphic {
public:
    explicit IconGraphic(HICON icon) : icon_(icon) {}
    ~IconGraphic() override { DestroyIcon(icon_); }

    void Draw(HDC dc, const RECT& box) const override
    {
        // Frame index 0 and no flicker-free brush: the icon is drawn directly onto dc, stretched
        // to the box.
        DrawIconEx(dc, box.left, box.top, icon_, box.right - box.left, box.bottom - box.top, 0, nullptr, DI_NORMAL);
    }

private:
    HICON icon_;
};

class MetafileGraphic : public Graphic {
public:
    explicit MetafileGraphic(HENHMETAFILE metafile) : metafile_(metafile) {}
    ~MetafileGraphic() override { DeleteEnhMetaFile(metafile_); }

    // The metafile is played scaled to fit the box.
    void Draw(HDC dc, const RECT& box) const override { PlayEnhMetaFile(dc, metafile_, &box); }

private:
    HENHMETAFILE metafile_;
};

// The whole file, opened for reading only and shared with other readers (a CD refuses
// anything more); failures name path, by which the caller knows it.
std::string ReadWholeFile(const std::string& found, const std::string& path)
{
    const HANDLE file = CreateFileA(found.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw orbelin::IoError(static_cast<int>(GetLastError()), path, "cannot open the picture");
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    BOOL ok;
    // Reads in 64 KiB chunks until ReadFile fails or returns zero bytes, which marks the end of
    // the file.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes.append(chunk, got);
    // The error code is taken before CloseHandle, so the code kept is the one from the read.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok)
        throw orbelin::IoError(static_cast<int>(error), path, "cannot read the picture");
    return bytes;
}

[[noreturn]] void InvalidPicture(const std::string& path)
{
    throw orbelin::Error("Invalid picture file (" + path + ")");
}

std::unique_ptr<Graphic> DecodeWindowsMetafile(const std::string& path, const std::string& bytes)
{
    // A placeable metafile has a 22-byte header with the picture's bounds in front of the
    // metafile proper.
    constexpr std::size_t PlaceableHeaderSize = 22;
    constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
    std::uint32_t key = 0;
    // A file shorter than four bytes keeps key 0 and is passed on as a plain metafile.
    if (bytes.size() >= 4)
        std::memcpy(&key, bytes.data(), 4);
    METAFILEPICT picture{MM_ANISOTROPIC, 0, 0, nullptr};
    std::size_t start = 0;
    // Requiring more than 22 bytes keeps the header reads in range. Bounds are four signed 16-bit
    // values from offset 6, units per inch a 16-bit value at offset 14. For example, bounds
    // 0,0,1440,720 at 1440 units per inch give 2540 by 1270.
    if (key == PlaceableKey && bytes.size() > PlaceableHeaderSize) {
        std::int16_t bounds[4];
        std::uint16_t unitsPerInch = 0;
        std::memcpy(bounds, bytes.data() + 6, sizeof bounds);
        std::memcpy(&unitsPerInch, bytes.data() + 14, sizeof unitsPerInch);
        // Zero units per inch leave both extents 0, so no METAFILEPICT is passed to the
        // conversion.
        if (unitsPerInch != 0) {
            picture.xExt = (bounds[2] - bounds[0]) * 2540 / unitsPerInch; // 0.01 mm
            picture.yExt = (bounds[3] - bounds[1]) * 2540 / unitsPerInch;
        }
        start = PlaceableHeaderSize;
    }
    const auto* bits = reinterpret_cast<const BYTE*>(bytes.data() + start);
    // The METAFILEPICT is passed only when a nonzero width was computed from the header.
    const HENHMETAFILE metafile =
        SetWinMetaFileBits(static_cast<UINT>(bytes.size() - start), bits, nullptr, picture.xExt ? &picture : nullptr);
    if (!metafile)
        InvalidPicture(path);
    return std::make_unique<MetafileGraphic>(metafile);
}

std::unique_ptr<Graphic> DecodeJpeg(const std::string& path, const std::string& bytes)
{
    // OLE decodes the picture. COM is entered with the first one, so that start-up does not
    // pay for it; it stays entered until the program ends.
    [[maybe_unused]] static const HRESULT com = CoInitialize(nullptr);
    // The bytes are copied into movable global memory for CreateStreamOnHGlobal. With TRUE the
    // stream frees that memory on its last release, so it is freed here only when the stream
    // cannot be created.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        throw std::bad_alloc();
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        throw std::bad_alloc();
    }
    IPicture* picture = nullptr;
    const HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                          reinterpret_cast<void**>(&picture));
    // The stream is released at once after loading, which frees the copied bytes with it.
    stream->Release();
    HBITMAP copy = nullptr;
    if (SUCCEEDED(loaded)) {
        short type = PICTYPE_NONE;
        OLE_HANDLE handle = 0;
        // Only a bitmap picture is accepted. Its handle belongs to the IPicture, so it is copied
        // as a DIB section before the picture is released.
        if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle)))
            copy = static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP,
                                                  0, 0, LR_CREATEDIBSECTION));
        picture->Release();
    }
    if (!copy)
        InvalidPicture(path);
    return std::make_unique<BitmapGraphic>(copy);
}

} // namespace

std::unique_ptr<Graphic> LoadGraphicFile(const std::string& path, SIZE sizeHint)
{
    return LoadGraphicFile(path, sizeHint, path);
}

std::unique_ptr<Graphic> LoadGraphicFile(const std::string& path, SIZE sizeHint, const std::string& found)
{
    // The extension is checked before any file access, so an unknown one fails at once; empty and
    // unknown extensions get different messages.
    const std::string extension = orbelin::AsciiLower(orbelin::ExtensionOf(path));
    const bool known = extension == ".bmp" || extension == ".ico" || extension == ".wmf" || extension == ".emf" ||
                       extension == ".jpg" || extension == ".jpeg";
    if (extension.empty())
        throw orbelin::Error("Picture file without extension (" + path + ")");
    if (!known)
        throw orbelin::Error("Unknown picture file extension (" + orbelin::ExtensionOf(path) + ")");
    // found is the file that is opened, while path names it in errors; the two-argument overload
    // uses path for both.
    const std::string bytes = ReadWholeFile(found, path);
    if (extension == ".wmf")
        return DecodeWindowsMetafile(path, bytes);
    if (extension == ".jpg" || extension == ".jpeg")
        return DecodeJpeg(path, bytes);
    if (extension == ".emf") {
        // Enhanced metafiles need no header handling: the bytes go straight to SetEnhMetaFileBits.
        const HENHMETAFILE metafile =
            SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
        if (!metafile)
            InvalidPicture(path);
        return std::make_unique<MetafileGraphic>(metafile);
    }
    // Bitmaps and icons are decoded by the system from the file, which has just been read.
    if (extension == ".ico") {
        // sizeHint gives the width and height asked for when loading the icon.
        const auto icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, sizeHint.cx, sizeHint.cy,
                                                        LR_LOADFROMFILE));
        if (!icon)
            InvalidPicture(path);
        return std::make_unique<IconGraphic>(icon);
    }
    // Anything left here is a .bmp file, loaded as a DIB section at its own size.
    const auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        InvalidPicture(path);
    return std::make_unique<BitmapGraphic>(bitmap);
}

std::unique_ptr<Graphic> LoadJpegResource(const char* name)
{
    const HMODULE program = GetModuleHandleA(nullptr);
    // The JPEG is stored as raw data; a missing resource and a failed load give the same error.
    const HRSRC resource = FindResourceA(program, name, RT_RCDATA);
    const HGLOBAL loaded = resource ? LoadResource(program, resource) : nullptr;
    if (!loaded)
        throw orbelin::Error(std::string("Missing picture resource ") + name);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    // The resource name takes the place of a path in any decode error message.
    return DecodeJpeg(name, std::string(bytes, SizeofResource(program, resource)));
}

} // namespace winui
