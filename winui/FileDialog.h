#pragma once
// The system's open and save dialogs: the caller fills a FileDialog, shows it and reads
// the chosen path back.
#include <string>

namespace winui {

struct FileDialog {
    std::string title = {};            // empty: the system's default title
    std::string filter = {};           // "Description|*.a;*.b|Description|*.*"
    std::string defaultExtension = {}; // added to a name typed without one; empty: none
    std::string fileName = {};         // the chosen path [in / out]
};

// True when the user confirmed a file. The dialogs belong to the active window. Neither
// asks before a file is overwritten (the programs ask their own question), and neither
// changes the process's current folder, which only the programs' own steps set.
bool ShowOpenDialog(FileDialog& dialog);
bool ShowSaveDialog(FileDialog& dialog);

} // namespace winui
