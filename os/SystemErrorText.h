#pragma once
// What the system calls an error.
#include <string>

namespace os {

// The system's text for a Win32 error code (short texts for the common file errors).
std::string SystemErrorText(int code);

} // namespace os
