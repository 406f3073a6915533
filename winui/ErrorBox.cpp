#include "ErrorBox.h"

#include <windows.h>

#include "Application.h"
#include "IoError.h"
#include "Message.h"

namespace winui {

namespace {

std::string FormattedSystemMessage(int code)
{
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "I/O error " + std::to_string(code) : text;
}

std::string WithFullStop(std::string text)
{
    if (text.empty() || text.back() != '.')
        text += '.';
    return text;
}

} // namespace

std::string SystemErrorText(int code)
{
    const std::string known = orbelin::KnownErrorText(code);
    return known.empty() ? FormattedSystemMessage(code) : known;
}

std::string ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const orbelin::IoError& ioError) {
        return WithFullStop(SystemErrorText(ioError.code()));
    } catch (const std::exception& other) {
        return WithFullStop(other.what());
    } catch (...) {
        return "Unknown error.";
    }
}

void ShowErrorBox(std::exception_ptr error)
{
    ShowMessage(ErrorText(error), Application::Title(), MessageIcon::Error);
}

} // namespace winui
