#pragma once
// The program's forms and message loop.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "Error.h"

namespace winui {

class Form;

// Thrown by EndProgram: unwinds to Application::Main, which returns the exit code.
struct ProgramEnd {
    int exitCode;
};

class Application {
public:
    // Initialises the application with its title, lets createForms create the forms (the
    // first is the main form), then shows the main form and handles messages until it
    // closes. Returns the program's exit code.
    static int Main(const std::string& title, const std::function<void(Application&)>& createForms);

    // The form is created hidden and its FormCreate runs; what FormCreate throws is shown
    // in the error box and the form is kept.
    template <class F, class... Args>
    F& CreateForm(Args&&... args)
    {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        F& created = *form;
        Adopt(std::move(form));
        return created;
    }

    // The form of class F that the program created.
    template <class F>
    F& Find() const
    {
        for (const auto& form : forms_)
            if (auto* found = dynamic_cast<F*>(form.get()))
                return *found;
        throw orbelin::Error("A window the program needs was not created");
    }

    // Handles the program's messages as Main's loop does until done() holds; false when the
    // program is to end meanwhile (Main's loop then ends too).
    static bool HandleMessagesUntil(const std::function<bool()>& done);

    static Application& Instance();
    // The main form's window, or none while the first form is made: the other forms' owner.
    static HWND MainFormHandle();
    // The title names the program in its error boxes.
    static const std::string& Title();
    static bool IsMainForm(const Form* form);
    // Ends the message loop once the running handler returns.
    static void Terminate(int exitCode = 0);

private:
    explicit Application(const std::string& title);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Adopt(std::unique_ptr<Form> form);
    int Run();
    static void Dispatch(MSG& message);

    std::string title_;
    std::vector<std::unique_ptr<Form>> forms_;
};

// Ends the program at once with the exit code, from FormCreate or any handler, with every
// object destroyed on the way out.
[[noreturn]] void EndProgram(int exitCode);

} // namespace winui
