#pragma once
// The project model shared by the extractor and the editor.
#include <string>
#include <vector>

namespace orbelin {

constexpr int MaxTabs = 200;
constexpr int MaxButtons = 3;

struct ListType {
    std::string TabName;
    std::string CompType;
    std::string CompFile;
    std::string NewDir;   // empty: the folder is named after TabName
    std::string IconFile; // empty: no picture
};

struct ExtraButton {
    std::string ButtonName;
    std::string ButtonRun;
};

struct ProjectData {
    std::vector<ListType> tabs;       // at most MaxTabs
    std::vector<ExtraButton> buttons; // at most MaxButtons
    std::string DefaultDir;
};

} // namespace orbelin
