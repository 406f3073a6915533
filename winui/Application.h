#pragma once
// The program's forms and message loop.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace winui {

class Form;

class Application {
public:
    explicit Application(const std::string& title);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Forms are created hidden, in the order of these calls; the first is the main form.
    template <class F, class... Args>
    F& CreateForm(Args&&... args)
    {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        F& created = *form;
        Adopt(std::move(form));
        return created;
    }

    // Shows the main form and handles messages until it closes. Returns the exit code.
    int Run();

    // The title names the program in its error boxes.
    static const std::string& Title();
    static bool IsMainForm(const Form* form);
    // Ends the message loop once the running handler returns.
    static void Terminate();

private:
    void Adopt(std::unique_ptr<Form> form);

    std::string title_;
    std::vector<std::unique_ptr<Form>> forms_;
};

} // namespace winui
