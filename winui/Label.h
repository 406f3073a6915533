#pragma once
// A text label whose size follows its text.
#include "Window.h"

namespace winui {

class Label : public Window {
public:
    void Create(const ControlArgs& args);
    void SetText(const std::string& text) override;

protected:
    HBRUSH OnControlColor(HDC dc) override;
};

} // namespace winui
