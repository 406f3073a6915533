#include "Application.h"

#include <windows.h>
#include <commctrl.h>

#include "Form.h"

namespace winui {

namespace {

Application* running = nullptr;

} // namespace

Application::Application(const std::string& title) : title_(title)
{
    running = this;
    // A drive without a disc must fail quietly, not ask the user to insert one.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

Application::~Application()
{
    while (!forms_.empty())
        forms_.pop_back();
    running = nullptr;
}

void Application::Adopt(std::unique_ptr<Form> form) { forms_.push_back(std::move(form)); }

const std::string& Application::Title()
{
    static const std::string none;
    return running ? running->title_ : none;
}

bool Application::IsMainForm(const Form* form)
{
    return running && !running->forms_.empty() && running->forms_.front().get() == form;
}

void Application::Terminate() { PostQuitMessage(0); }

int Application::Run()
{
    if (!forms_.empty())
        forms_.front()->Show();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Dialog keyboard handling for our forms: Tab order, Enter for the default button.
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (root && dynamic_cast<Form*>(Window::FromHandle(root)) && IsDialogMessageA(root, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

} // namespace winui
