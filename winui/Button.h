#pragma once
// A push button.
#include <functional>

#include "Window.h"

namespace winui {

class Button : public Window {
public:
    void Create(const ControlArgs& args, std::function<void()> onClick = {});
    // Runs onClick as a click of the user does.
    void Click();
    // The thick border of the button that Enter presses (see Form::SetDefaultButton).
    void SetDefaultLook(bool isDefault);

    std::function<void()> onClick;

protected:
    void OnCommand(int code) override;
};

} // namespace winui
