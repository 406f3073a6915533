#pragma once
// A list of rows under column headings (a list view in report view), for reading: whole
// rows are selected, and a cell too narrow for its text shows it whole in a tip.
#include <string>
#include <vector>

#include "Window.h"

namespace winui {

class ListView : public Window {
public:
    void Create(const ControlArgs& args);
    void AddColumn(const std::string& heading, int width);
    // One text a column.
    void AddRow(const std::vector<std::string>& cells);
    void Clear();

private:
    int columns_ = 0;
};

} // namespace winui
