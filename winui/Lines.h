#pragma once
// Multi-line texts of edit controls from lists of lines (CR LF between lines).
#include <string>
#include <vector>

namespace winui {

std::string JoinLines(const std::vector<std::string>& lines);

} // namespace winui
