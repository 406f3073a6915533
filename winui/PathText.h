#pragma once
// A one-line text of fixed width for a path: one too long for it loses its middle to an
// ellipsis on the screen, and keeps its whole text.
#include "Window.h"

namespace winui {

class PathText : public Window {
public:
    void Create(const ControlArgs& args);

protected:
    HBRUSH OnControlColor(HDC dc) override;
};

} // namespace winui
