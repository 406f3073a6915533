/*
 * Both dialogs go through ShowDialog. It builds an OPENFILENAMEA from a FileDialog and, only when
 * the user confirms, writes the chosen path back into fileName.
 */
#include "FileDialog.h"

#include <windows.h>
#include <commdlg.h>

namespace winui {

namespace {

// Room for the longest path the system takes, so the dialog never needs more.
constexpr std::size_t PathCapacity = 32768;

bool ShowDialog(FileDialog& dialog, BOOL(WINAPI* show)(OPENFILENAMEA*))
{
    // The system wants pairs separated by NULs and ending in two. "Text|*.txt" becomes
    // "Text\0*.txt\0\0", before the string's own terminator.
    std::string filter = dialog.filter;
    for (char& c : filter)
        if (c == '|')
            c = '\0';
    filter.append(2, '\0');
    std::string path = dialog.fileName;
    // The buffer starts with the given name, which the dialog shows first, padded with NULs to
    // full size.
    path.resize(PathCapacity, '\0');

    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetActiveWindow();
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(PathCapacity);
    request.lpstrTitle = dialog.title.empty() ? nullptr : dialog.title.c_str();
    request.lpstrDefExt = dialog.defaultExtension.empty() ? nullptr : dialog.defaultExtension.c_str();
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!show(&request))
        return false;
    // Copying through c_str stops at the first NUL, dropping the padding.
    dialog.fileName = path.c_str();
    return true;
}

} // namespace

bool ShowOpenDialog(FileDialog& dialog) { return ShowDialog(dialog, GetOpenFileNameA); }

bool ShowSaveDialog(FileDialog& dialog) { return ShowDialog(dialog, GetSaveFileNameA); }

} // namespace winui
