#include "Picture.h"

#include <utility>

#include "WinPath.h"

namespace winui {

namespace {

constexpr const char* PictureClass = "WinuiPicture";

} // namespace

void Picture::Create(const ControlArgs& args)
{
    RegisterOwnClass(PictureClass);
    CreateOwn(PictureClass, 0, 0, args);
}

void Picture::Load(const std::string& path)
{
    RECT box;
    GetClientRect(Handle(), &box);
    Replace(LoadGraphicFile(path, SIZE{box.right, box.bottom}));
}

void Picture::LoadFrom(const std::string& folder, const std::string& path)
{
    RECT box;
    GetClientRect(Handle(), &box);
    Replace(LoadGraphicFile(path, SIZE{box.right, box.bottom}, orbelin::ResolveFrom(folder, path)));
}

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
    // A picture that cannot be decoded stays empty: an error box from inside a paint would
    // be painted over by the next paint, again and again.
    if (const char* name = std::exchange(pendingResource_, nullptr)) {
        try {
            graphic_ = LoadJpegResource(name);
        } catch (...) {
            graphic_.reset();
        }
    }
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
