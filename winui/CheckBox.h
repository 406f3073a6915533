#pragma once
// A check box that the user ticks and clears (no push button: Enter never presses it).
#include "Window.h"

namespace winui {

class CheckBox : public Window {
public:
    void Create(const ControlArgs& args);
    bool Checked() const;
};

} // namespace winui
