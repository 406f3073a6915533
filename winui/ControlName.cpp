#include "ControlName.h"

namespace winui {

std::string ControlName(HWND window)
{
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(window, ControlNameProperty)));
    if (!atom)
        return {};
    char name[256]; // an atom's name is at most 255 characters
    const UINT length = GlobalGetAtomNameA(atom, name, sizeof name);
    return std::string(name, length);
}

} // namespace winui
