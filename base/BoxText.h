#pragma once
// Texts for a box of limited width: a path has no blanks to break at, and a box grows with
// its widest word, past the screen's edge if need be.
#include <functional>
#include <string>

namespace orbelin {

// The text with line breaks ("\n") added around and inside every word (a run without blanks
// and line breaks) wider than maxWidth: such a word gets lines of its own, broken after a
// backslash or a slash where one fits, else where the width runs out. Nothing is taken away,
// and a text whose every word fits comes back as it was. widthOf measures a piece of text.
std::string BreakWideWords(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& widthOf);

} // namespace orbelin
