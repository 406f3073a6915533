#pragma once
// The two-tab project used throughout the format's documentation, and its file.
#include <initializer_list>
#include <string>

#include "ProjectData.h"

inline const std::string Separator(28, '-');

// The lines, each followed by CR LF, as the writer ends every line.
inline std::string Lines(std::initializer_list<std::string> lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

inline orbelin::ProjectData WorkedExampleProject()
{
    orbelin::ProjectData project;
    project.tabs.push_back({"Game1", "RAR", "GAME1.RAR", "", ""});
    project.tabs.push_back({"Tools", "ZIP", "\\tools.zip", "Utilities", "tools.ico"});
    project.buttons.push_back({"Press Here", "INSTALL.EXE"});
    project.DefaultDir = "c:\\games";
    return project;
}

inline const std::string WorkedExampleFile =
    Lines({Separator, "*Game1", "GAME1.RAR", "RAR", Separator, "*Tools", "\\tools.zip", "ZIP", "[Utilities]",
           ">tools.ico<", Separator, "@Press Here", "INSTALL.EXE", Separator, "$c:\\games", Separator});
