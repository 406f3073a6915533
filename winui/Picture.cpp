#include "Picture.h"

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

void Picture::LoadResource(const char* bitmapName) { Replace(LoadBitmapResource(bitmapName)); }

void Picture::Replace(std::unique_ptr<Graphic> graphic)
{
    graphic_ = std::move(graphic);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void Picture::Paint()
{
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
