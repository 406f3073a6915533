/*
 * Turns an error code into text: the program's own short text when it has one, otherwise the
 * system's message with trailing line breaks and spaces removed, or "I/O error" with the number
 * when the system has no text.
 */
#include "SystemErrorText.h"

#include <windows.h>

#include "IoError.h"

namespace os {

namespace {

std::string FormattedSystemMessage(int code)
{
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "I/O error " + std::to_string(code) : text;
}

} // namespace

std::string SystemErrorText(int code)
{
    const std::string known = orbelin::KnownErrorText(code);
    return known.empty() ? FormattedSystemMessage(code) : known;
}

} // namespace os
