#pragma once
// The directory list box and the drive combo box linked to it.
#include <string>
#include <vector>

#include "ComboBox.h"
#include "ListBox.h"

namespace winui {

class DriveComboBox;

// Shows the opened folder with its parents above it and its subfolders below, indented.
// Double-click or Enter opens the highlighted entry; a single click only highlights.
// The window text is always the full path of the opened folder.
class DirectoryListBox : public ListBox {
public:
    // Starts on the current folder of the process.
    void Create(const ControlArgs& args);
    // Throws orbelin::IoError when path names no folder; the list then stays as it was.
    void OpenFolder(const std::string& path);
    const std::string& Folder() const { return folder_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    friend class DriveComboBox;
    struct Entry {
        std::string path;
        std::string name;
        int level;
    };
    void OpenHighlighted();
    void Fill(const std::vector<Entry>& entries, int openedIndex);

    std::vector<Entry> entries_;
    std::string folder_;
    DriveComboBox* drive_ = nullptr;
};

// The drives of the system; picking one moves the linked list to that drive's current
// folder, and the list's moves to another drive show here.
class DriveComboBox : public ComboBox {
public:
    void Create(const ControlArgs& args, DirectoryListBox& folders);

private:
    friend class DirectoryListBox;
    void DrivePicked();
    void ListDrives();
    void ShowDriveOf(const std::string& folder);

    std::vector<char> letters_;
    DirectoryListBox* folders_ = nullptr;
};

} // namespace winui
