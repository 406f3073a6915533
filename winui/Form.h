#pragma once
// A top-level window built in code: fixed dialog border, client size as given,
// dialog-style keyboard handling, hidden rather than destroyed when closed.
#include <initializer_list>
#include <string>

#include "Font.h"
#include "Window.h"

namespace winui {

class Button;

struct FormArgs {
    const char* className; // registered per form class; tests find windows by it
    std::string caption;
    int clientWidth;
    int clientHeight;
    bool centred = true; // on the screen, each time the form is shown
};

class Form : public Window {
public:
    // Shows the form, or brings it to the front when it is visible already.
    void Show();
    void Hide();
    // As the close box: the main form ends the program, any other form hides.
    void Close();

    // The button that Enter presses when the focus is on no other button.
    void SetDefaultButton(Button& button);

protected:
    explicit Form(const FormArgs& args);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Centre();
    void RestoreFocus();
    int DefaultButtonId() const;

    Font font_;
    bool centred_;
    Button* defaultButton_ = nullptr;
    HWND savedFocus_ = nullptr;
};

// Sets the keyboard order of sibling controls, first to last.
void SetTabOrder(std::initializer_list<const Window*> controls);

} // namespace winui
