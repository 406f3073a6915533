#pragma once
// A picture loaded from a file or a resource, drawn stretched to a rectangle.
#include <windows.h>

#include <memory>
#include <string>

namespace winui {

class Graphic {
public:
    virtual ~Graphic() = default;
    virtual void Draw(HDC dc, const RECT& box) const = 0;
};

// The kind is taken from the extension, case-insensitively: .bmp, .ico, .wmf, .emf, .jpg,
// .jpeg. An unreadable file throws orbelin::IoError with the system code; an unknown
// extension or undecodable contents throw orbelin::Error. sizeHint picks the best
// image of an icon file.
std::unique_ptr<Graphic> LoadGraphicFile(const std::string& path, SIZE sizeHint);
// The same, read from `found`, where path is found from a folder the caller names; the
// failures name path as given.
std::unique_ptr<Graphic> LoadGraphicFile(const std::string& path, SIZE sizeHint, const std::string& found);

// An RCDATA resource of the running program that holds a JPEG picture.
std::unique_ptr<Graphic> LoadJpegResource(const char* name);

} // namespace winui
