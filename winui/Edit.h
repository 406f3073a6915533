#pragma once
// One-line edit field and the multi-line read-only memo.
#include <functional>
#include <string>
#include <vector>

#include "Window.h"

namespace winui {

class Edit : public Window {
public:
    void Create(const ControlArgs& args, std::function<void()> onChange = {});

    std::function<void()> onChange; // the text changed, by the user or the program

protected:
    void OnCommand(int code) override;
};

// Multi-line text that the user can neither change nor focus (shown greyed).
class Memo : public Window {
public:
    void Create(const ControlArgs& args, const std::vector<std::string>& lines);
};

} // namespace winui
