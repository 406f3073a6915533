#pragma once
// Every message box of a program goes through here.
#include <string>

namespace winui {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// A message box without owner window; returns the button the user pressed (closing the
// box counts as Cancel where there is one, else as Ok). A word too wide for the screen (a
// long path) is broken onto lines of its own; every other text is shown as it is.
MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);

} // namespace winui
