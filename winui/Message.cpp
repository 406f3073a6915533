#include "Message.h"

#include <windows.h>

namespace winui {

int ShowMessage(const std::string& text, const std::string& caption, unsigned flags)
{
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
}

} // namespace winui
