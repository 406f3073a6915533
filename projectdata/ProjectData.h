#pragma once
// The project model shared by the extractor and the editor.
#include <string>
#include <vector>

namespace orbelin {

constexpr int MaxTabs = 200;
constexpr int MaxButtons = 3;
// What the extractor shows before it ends when its data file holds no tab.
constexpr const char* NoTabMessage = "You must have at least 1 tab to run the extractor";

struct ListType {
    std::string TabName;
    std::string CompType;
    std::string CompFile;
    std::string NewDir;   // empty: the folder is named after TabName
    std::string IconFile; // empty: no picture

    bool operator==(const ListType&) const = default;
};

struct ExtraButton {
    std::string ButtonName;
    std::string ButtonRun;

    bool operator==(const ExtraButton&) const = default;
};

struct ProjectData {
    std::vector<ListType> tabs;       // at most MaxTabs
    std::vector<ExtraButton> buttons; // at most MaxButtons
    std::string DefaultDir;
};

} // namespace orbelin
