#pragma once
// A top-level window built in code: its border, size and place as given, a keyboard
// order of its own, hidden rather than destroyed when closed. Every form but the main one
// belongs to the main form, so it stays in front of it and goes with it.
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "Font.h"
#include "Window.h"

namespace winui {

class Button;
class MenuBar;

enum class Border {
    Dialog,     // fixed size
    Sizeable,   // sizing frame, minimize and maximize boxes
    ToolWindow, // sizing frame and a small caption bar
};

// Whether a form's width and height are those of its client area or of its frame.
enum class FormSize { Client, Outer };

enum class CloseAction { Close, None };

struct FormArgs {
    const char* className; // registered per form class; tests find windows by it
    std::string caption;
    int width;
    int height;
    FormSize size = FormSize::Client;
    Border border = Border::Dialog;
    std::optional<POINT> position = std::nullopt; // on the screen; none: centred each time it is shown
    FontArgs font;                                // of the form and, unless they are given their own, of its controls
};

class Form : public Window {
public:
    // Shows the form, running FormShow first, or only brings it to the front when it is
    // visible already.
    void Show();
    void Hide();
    // As the close box: FormClose may keep the form open; the main form ends the program,
    // any other form hides.
    void Close();
    // Shows the form and handles the program's messages until it hides; meanwhile the
    // program's other windows take no input, as under a message box.
    void ShowModal();

    // The button that Enter presses when the focus is on no other button.
    void SetDefaultButton(Button& button);
    // The button that Escape presses.
    void SetCancelButton(Button& button);

    // The form of class F that the program created.
    template <class F>
    static F& FindForm()
    {
        return Application::Instance().Find<F>();
    }

protected:
    explicit Form(const FormArgs& args);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Events of the form itself; the application runs FormCreate once the form exists.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose(CloseAction& /*action*/) {}

private:
    friend class Application;
    friend class MenuBar;
    void Created();
    // Our part of the message loop: true when the message was handled here.
    bool PreTranslate(MSG& message);

    void Centre();
    std::vector<Window*> TabStops() const;
    void FocusStop(Window& stop);
    void MoveFocus(bool forward);
    bool SwitchPage(bool forward);
    void RestoreFocus();
    void ShowDefaultLook(HWND focus);
    Button* DefaultButton() const;

    Font font_;
    bool centred_;
    Button* defaultButton_ = nullptr;
    Button* cancelButton_ = nullptr;
    HWND savedFocus_ = nullptr;
    MenuBar* menu_ = nullptr;
};

// While it lives, the program's shown windows but `kept` take no input, as under a message
// box; when it ends they take it again, and the window that was active is active again.
class InputPause {
public:
    explicit InputPause(const Window* kept = nullptr);
    ~InputPause();
    InputPause(const InputPause&) = delete;
    InputPause& operator=(const InputPause&) = delete;

private:
    std::vector<HWND> disabled_;
    HWND active_;
};

} // namespace winui
