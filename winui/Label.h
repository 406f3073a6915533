#pragma once
// A text label whose size follows its text.
#include <string>

#include "Window.h"

namespace winui {

// A label has no size of its own to give: its box is that of its text in its font.
struct LabelArgs {
    Window* parent;
    const char* name; // as ControlArgs::name
    int left;
    int top;
    std::string text;
    const Font* font = nullptr; // nullptr: the parent's font
};

class Label : public Window {
public:
    void Create(const LabelArgs& args);
    void SetText(const std::string& text) override;

protected:
    HBRUSH OnControlColor(HDC dc) override;
};

} // namespace winui
