/*
 * A push button whose clicks, whether by the user (BN_CLICKED) or through Click, run onClick
 * through RunHandler.
 */
#include "Button.h"

namespace winui {

void Button::Create(const ControlArgs& args, std::function<void()> handler)
{
    onClick = std::move(handler);
    CreateStandard("Button", BS_PUSHBUTTON | WS_TABSTOP, 0, args);
}

void Button::Click()
{
    if (onClick)
        RunHandler(onClick);
}

void Button::SetDefaultLook(bool isDefault) { Send(BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE); }

void Button::OnCommand(int code)
{
    if (code == BN_CLICKED)
        Click();
}

} // namespace winui
