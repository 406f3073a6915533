#pragma once
// Multi-line texts of edit controls as lists of lines (CR LF between lines).
#include <string>
#include <vector>

namespace winui {

std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const std::string& text);

} // namespace winui
