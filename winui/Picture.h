#pragma once
// A picture stretched to its box.
#include <memory>
#include <string>

#include "Graphic.h"
#include "Window.h"

namespace winui {

class Picture : public Window {
public:
    void Create(const ControlArgs& args);
    // On failure (see LoadGraphicFile) the picture shown before stays.
    void Load(const std::string& path);
    // Load with a relative path counted from folder, not from the current folder.
    void LoadFrom(const std::string& folder, const std::string& path);
    // A JPEG resource of the program (see LoadJpegResource), decoded when the picture is
    // first painted: a window that is never shown never decodes it.
    void ShowJpegResource(const char* name);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Replace(std::unique_ptr<Graphic> graphic);
    void Paint();

    std::unique_ptr<Graphic> graphic_;
    const char* pendingResource_ = nullptr;
};

} // namespace winui
