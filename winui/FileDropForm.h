#pragma once
// A form that takes files dropped on it from the shell (dragged there from Explorer).
#include <string>
#include <vector>

#include "Form.h"

namespace winui {

class FileDropForm : public Form {
protected:
    explicit FileDropForm(const FormArgs& args);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The full paths of the files dropped, in the shell's order.
    virtual void FormDropFiles(const std::vector<std::string>& paths) = 0;
};

} // namespace winui
