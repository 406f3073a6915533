#pragma once
// The project model shared by the extractor and the editor.
#include <string>
#include <vector>

#include "ArchiveTypes.h"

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

// The folder Install creates for the tab: its new folder, or its name when it has none. A
// new folder named as the tab is the same as none (the file holds no line for it).
inline const std::string& NewFolderOf(const ListType& tab) { return tab.NewDir.empty() ? tab.TabName : tab.NewDir; }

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
