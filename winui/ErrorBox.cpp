/*
 * Turns a caught exception into the error box's text. An IoError gives the system's text for its
 * code, any other std::exception its what(), anything else a fixed text. A full stop is added when
 * missing.
 */
#include "ErrorBox.h"

#include "Application.h"
#include "IoError.h"
#include "Message.h"
#include "SystemErrorText.h"

namespace winui {

namespace {

std::string WithFullStop(std::string text)
{
    if (text.empty() || text.back() != '.')
        text += '.';
    return text;
}

} // namespace

std::string ErrorText(std::exception_ptr error)
{
    try {
        // Rethrowing lets the catch clauses pick the text by the exception's type.
        std::rethrow_exception(error);
    } catch (const orbelin::IoError& ioError) {
        return WithFullStop(os::SystemErrorText(ioError.code()));
    } catch (const std::exception& other) {
        return WithFullStop(other.what());
    } catch (...) {
        return "Unknown error.";
    }
}

void ShowErrorBox(std::exception_ptr error) { ShowMessage(ErrorText(error), Application::Title(), MessageIcon::Error); }

} // namespace winui
