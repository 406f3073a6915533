#pragma once
// The project model shared by the extractor and the editor.
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace orbelin {

constexpr int MaxTabs = 200;
constexpr int MaxButtons = 3;
// What the extractor shows before it ends when its data file holds no tab.
constexpr const char* NoTabMessage = "You must have at least 1 tab to run the extractor";

// The compression types, in the order the editor offers them; CompTypes is indexed by
// Compression. A tab's type is compared whole and case-sensitively.
enum class Compression { Rar, Ace, Zip };
inline constexpr const char* CompTypes[] = {"RAR", "ACE", "ZIP"};
inline std::optional<Compression> CompressionOf(const std::string& compType)
{
    for (int type = 0; type < static_cast<int>(std::size(CompTypes)); ++type)
        if (compType == CompTypes[type])
            return static_cast<Compression>(type);
    return std::nullopt;
}

// The extractor keeps the first characters of a tab's type, so "ZIP archive" starts the
// unpacking program for ZIP and "zip" starts none.
constexpr std::size_t ExtractorCompTypeLength = 3;
inline std::optional<Compression> ExtractorCompressionOf(const std::string& compType)
{
    return CompressionOf(compType.substr(0, ExtractorCompTypeLength));
}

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
