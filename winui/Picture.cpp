#include "Picture.h"

#include <utility>

namespace winui {

namespace {

constexpr const char* PictureClass = "OrbelinPicture";

} // namespace

void Picture::Create(const ControlArgs& args)
{
    RegisterOwnClass(PictureClass);
    CreateOwn(PictureClass, 0, 0, args);
}

void Picture::Load(const std::string& path) { Replace(LoadGraphicFile(path, SIZE{Width(), Height()})); }

void Picture::ShowJpegResource(const char* name)
{
    pendingResource_ = name;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void Picture::Replace(std::unique_ptr<Graphic> graphic)
{
    graphic_ = std::move(graphic);
    pendingResource_ = nullptr;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void Picture::Paint()
{
    // Taken before decoding: a resource that fails to decode is reported once, not at
    // every paint.
    if (const char* name = std::exchange(pendingResource_, nullptr))
        graphic_ = LoadJpegResource(name);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Handle(), &paint);
    RECT box;
    GetClientRect(Handle(), &box);
    if (graphic_)
        graphic_->Draw(dc, box);
    EndPaint(Handle(), &paint);
}

LRESULT Picture::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        // Transparent parts of icons and metafiles show the parent.
        PaintParentBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    }
    return CallDefault(message, wParam, lParam);
}

} // namespace winui
