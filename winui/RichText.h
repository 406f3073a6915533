#pragma once
// A read-only rich-text box showing plain lines, with a vertical scroll bar.
#include <string>
#include <vector>

#include "Window.h"

namespace winui {

class RichText : public Window {
public:
    void Create(const ControlArgs& args, const std::vector<std::string>& lines);
};

} // namespace winui
