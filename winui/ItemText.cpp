/*
 * Reads an item's text in two sends: first its length, then the text into a buffer that fits it.
 */
#include "ItemText.h"

namespace winui {

std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index)
{
    // LB_ERR and CB_ERR are both -1.
    const LRESULT length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    // The extra char is room for the terminating zero the control writes; resizing to the count it
    // returns drops it.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return text;
}

} // namespace winui
