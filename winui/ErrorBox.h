#pragma once
// The program-wide error box: what an event handler throws, as the user reads it.
#include <exception>
#include <string>

namespace winui {

// The platform's description of the error, with a full stop added when it has none.
std::string ErrorText(std::exception_ptr error);

// Shows ErrorText captioned with the application title, error icon, OK.
void ShowErrorBox(std::exception_ptr error);

} // namespace winui
