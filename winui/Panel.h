#pragma once
// Containers: the raised panel and the group box. Their controls are their children.
#include "Window.h"

namespace winui {

// A raised area with its caption centred.
class Panel : public Window {
public:
    void Create(const ControlArgs& args);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
};

// A framed, captioned group of controls.
class GroupBox : public Window {
public:
    void Create(const ControlArgs& args);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace winui
