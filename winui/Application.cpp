/*
 * Runs the program's forms and its message loop. Main builds the one Application, which the
 * file-level pointer running makes reachable to the static accessors. createForms then creates
 * forms, Adopt keeps them in forms_ in creation order, the first being the main form, and Run
 * shows that form and pumps messages through Dispatch until WM_QUIT. ProgramEnd from EndProgram
 * and every other exception unwind to Main, which turns them into the exit code, showing the error
 * box for the others.
 */
#include "Application.h"

#include <windows.h>
#include <commctrl.h>

#include "ErrorBox.h"
#include "Form.h"

namespace winui {

namespace {

// Set by the constructor and cleared by the destructor. Instance dereferences it unchecked, so it
// is usable only while Main runs.
Application* running = nullptr;

} // namespace

// The form holding the window gets the message first. When its PreTranslate consumes it, the
// message is neither translated nor dispatched.
void Application::Dispatch(MSG& message)
{
    // Our forms' keyboard: shortcuts, Tab order, Enter for the default button.
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    auto* form = root ? dynamic_cast<Form*>(Window::FromHandle(root)) : nullptr;
    if (form && form->PreTranslate(message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

Application::Application(const std::string& title) : title_(title)
{
    running = this;
    // A drive without a disc must fail quietly, not ask the user to insert one.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
}

Application::~Application()
{
    // Forms are destroyed in reverse order of creation, so the main form, owner of the others,
    // goes last.
    while (!forms_.empty())
        forms_.pop_back();
    running = nullptr;
}

int Application::Main(const std::string& title, const std::function<void(Application&)>& createForms)
{
    try {
        // Being local, the Application is destroyed before Main returns, also when EndProgram or a
        // handler throws.
        Application application(title);
        createForms(application);
        return application.Run();
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    } catch (...) {
        ShowErrorBox(std::current_exception());
        return 1;
    }
}

void Application::Adopt(std::unique_ptr<Form> form)
{
    Form& created = *form;
    // The main form has the program's taskbar button, also when it is a tool window.
    if (forms_.empty())
        SetWindowLongA(created.Handle(), GWL_EXSTYLE, GetWindowLongA(created.Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
    forms_.push_back(std::move(form));
    // Created runs only once the form is in forms_, so IsMainForm and Find already see it.
    created.Created();
}

Application& Application::Instance() { return *running; }

HWND Application::MainFormHandle()
{
    return running && !running->forms_.empty() ? running->forms_.front()->Handle() : nullptr;
}

const std::string& Application::Title()
{
    static const std::string none;
    return running ? running->title_ : none;
}

bool Application::IsMainForm(const Form* form)
{
    return running && !running->forms_.empty() && running->forms_.front().get() == form;
}

void Application::Terminate(int exitCode) { PostQuitMessage(exitCode); }

int Application::Run()
{
    if (!forms_.empty())
        forms_.front()->Show();
    MSG message;
    // GetMessageA returns -1 on failure, so the "> 0" test ends the loop both on error and on
    // WM_QUIT. On WM_QUIT, wParam holds PostQuitMessage's code.
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    return static_cast<int>(message.wParam);
}

bool Application::HandleMessagesUntil(const std::function<bool()>& done)
{
    MSG message;
    while (!done()) {
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            // Reposting the quit message taken here lets Run's loop end as well, with the same
            // exit code.
            PostQuitMessage(static_cast<int>(message.wParam)); // for Main's loop
            return false;
        }
        Dispatch(message);
    }
    return true;
}

void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }

} // namespace winui
