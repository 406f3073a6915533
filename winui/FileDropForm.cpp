/*
 * Registers the form as a drop target when it is constructed. WM_DROPFILES is answered by reading
 * every dropped path and passing them to FormDropFiles; other messages go on to Form.
 */
#include "FileDropForm.h"

#include <shellapi.h>

namespace winui {

FileDropForm::FileDropForm(const FormArgs& args) : Form(args) { DragAcceptFiles(Handle(), TRUE); }

LRESULT FileDropForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DROPFILES)
        return Form::HandleMessage(message, wParam, lParam);
    const auto drop = reinterpret_cast<HDROP>(wParam);
    std::vector<std::string> paths;
    // Index 0xFFFFFFFF asks for the number of files.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // Asked without a buffer, DragQueryFileA gives the length without the terminator, so one
        // more character is reserved. The string is then cut to the length copied.
        std::string path(DragQueryFileA(drop, index, nullptr, 0) + 1, '\0');
        path.resize(DragQueryFileA(drop, index, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(path);
    }
    // The drop is released before the handler runs, so it is freed even when the handler throws.
    DragFinish(drop);
    RunHandler([&] { FormDropFiles(paths); });
    return 0;
}

} // namespace winui
