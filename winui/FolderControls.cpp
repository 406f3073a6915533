/*
 * A folder list and a drive picker kept in step. DirectoryListBox shows the opened folder's path
 * as a chain of entries, from its root down and indented by level, followed by the folder's
 * visible subfolders one level deeper. Double click or Enter opens the highlighted entry.
 * DriveComboBox lists the logical drives; once linked by its Create, every OpenFolder selects the
 * folder's drive, and picking a drive opens that drive's current folder. entries_ and the list's
 * items share one order, so an item index is an entry index.
 */
#include "FolderControls.h"

#include <algorithm>

#include "Dpi.h"
#include "Files.h"
#include "IoError.h"
#include "WinPath.h"

namespace winui {

namespace {

// In 96-DPI units. Indent is the added left offset per level.
constexpr int ItemHeight = 16;
constexpr int Indent = 8;

// Non-hidden subfolders sorted without regard to letter case. A folder that cannot be searched
// gives none. The pattern gets a separator only when needed: "C:\" becomes "C:\*" and "C:\Data"
// becomes "C:\Data\*".
std::vector<std::string> Subfolders(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string pattern = folder + (folder.back() == '\\' ? "*" : "\\*");
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) &&
            name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    return names;
}

// Drawn at 96-DPI sizes, scaled. The brush is made for each call and deleted only after the
// previous objects are selected back, since a selected object must not be deleted.
void DrawFolderGlyph(HDC dc, int left, int top)
{
    const HBRUSH fill = CreateSolidBrush(RGB(240, 200, 80));
    const HGDIOBJ previousBrush = SelectObject(dc, fill);
    const HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, left, top + Scaled(1), left + Scaled(6), top + Scaled(4));   // the tab
    Rectangle(dc, left, top + Scaled(3), left + Scaled(14), top + Scaled(12)); // the body
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(fill);
}

} // namespace

void DirectoryListBox::Create(const ControlArgs& args)
{
    CreateList(args, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    Subclass();
    SetItemHeight(ItemHeight);
    onDoubleClick = [this] { OpenHighlighted(); };
    // The list starts at the process's current folder.
    OpenFolder(os::CurrentFolder());
}

void DirectoryListBox::OpenFolder(const std::string& path)
{
    std::string full = os::FullPath(path);
    // Trailing separators are removed, but never the root's: "C:\Data\" becomes "C:\Data", while
    // "C:\" stays as it is.
    const std::size_t rootLength = orbelin::RootLength(full);
    while (full.size() > rootLength && full.back() == '\\')
        full.pop_back();
    // Checked before anything changes, so a failure leaves the list showing the folder it had.
    const DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw orbelin::IoError(static_cast<int>(GetLastError()), path, "cannot open the folder");
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw orbelin::IoError(ERROR_DIRECTORY, path, "not a folder");
    std::vector<Entry> entries;
    int level = 0;
    // For "C:\Data\Old" (root length 3): "C:\" is level 0, "Data" (path "C:\Data") level 1 and
    // "Old" (path "C:\Data\Old") level 2. Because the root is entry 0 and each component adds one,
    // the opened folder's index equals its level.
    entries.push_back({full.substr(0, rootLength), full.substr(0, rootLength), level});
    for (std::size_t start = rootLength; start < full.size();) {
        std::size_t end = full.find('\\', start);
        if (end == std::string::npos)
            end = full.size();
        entries.push_back({full.substr(0, end), full.substr(start, end - start), ++level});
        start = end + 1;
    }
    const int openedIndex = level;
    for (const std::string& name : Subfolders(full))
        entries.push_back({full + (full.back() == '\\' ? "" : "\\") + name, name, level + 1});
    folder_ = full;
    Fill(entries, openedIndex);
}

void DirectoryListBox::Fill(const std::vector<Entry>& entries, int openedIndex)
{
    // Entries are replaced before the items, so any drawing of an item finds its entry at the same
    // index.
    entries_ = entries;
    {
        RedrawSuspension suspension(*this);
        Clear();
        for (const Entry& entry : entries_)
            Add(entry.name);
        Select(openedIndex);
    }
    SetText(folder_);
    // drive_ is set only by DriveComboBox::Create; without a linked picker it stays null.
    if (drive_)
        drive_->ShowDriveOf(folder_);
}

void DirectoryListBox::OpenHighlighted()
{
    const int index = SelectedIndex();
    // SelectedIndex is -1 when nothing is highlighted, and then nothing opens.
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size())
        OpenFolder(entries_[static_cast<std::size_t>(index)].path);
}

LRESULT DirectoryListBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter opens the highlighted folder rather than pressing the window's default button.
    if (message == WM_GETDLGCODE && wParam == VK_RETURN)
        return CallDefault(message, wParam, lParam) | DLGC_WANTMESSAGE;
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        RunHandler([this] { OpenHighlighted(); });
        return 0;
    }
    return CallDefault(message, wParam, lParam);
}

void DirectoryListBox::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    // itemID is -1 when an empty list draws only its focus.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= entries_.size())
        return;
    const Entry& entry = entries_[item.itemID];
    const bool selected = item.itemState & ODS_SELECTED;
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Level 2 puts the glyph 2 + 2 * 8 = 18 units from the item's left, and the text starts 18
    // units after the glyph.
    const int glyphLeft = area.left + Scaled(2 + entry.level * Indent);
    DrawFolderGlyph(item.hDC, glyphLeft, area.top + Scaled(2));
    area.left = glyphLeft + Scaled(18);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(item.hDC, entry.name.c_str(), static_cast<int>(entry.name.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}

void DriveComboBox::Create(const ControlArgs& args, DirectoryListBox& folders)
{
    ComboBox::Create(args, ComboKind::DropDownList, [this] { DrivePicked(); });
    folders_ = &folders;
    // Linking the two: from now on each OpenFolder of the list updates this picker.
    folders.drive_ = this;
    ListDrives();
    if (!folders.Folder().empty())
        ShowDriveOf(folders.Folder());
}

void DriveComboBox::ListDrives()
{
    Clear();
    letters_.clear();
    const DWORD drives = GetLogicalDrives();
    // Bit 0 is drive A. Letters are shown in lower case but kept upper case in letters_, to match
    // AsciiUpper of a folder's first letter.
    for (int bit = 0; bit < 26; ++bit) {
        if (!(drives & (1u << bit)))
            continue;
        const char letter = static_cast<char>('a' + bit);
        const std::string root = std::string(1, letter) + ":\\";
        std::string text = std::string(1, letter) + ":";
        const UINT type = GetDriveTypeA(root.c_str());
        char label[MAX_PATH + 1] = "";
        // Local media are asked for their label (the disc we run from is spinning anyway, an
        // empty drive answers "not ready" at once); a network drive may keep the window
        // waiting for seconds, so it shows its letter alone.
        if ((type == DRIVE_FIXED || type == DRIVE_CDROM || type == DRIVE_RAMDISK) &&
            GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) && label[0])
            text += std::string(" [") + label + "]";
        Add(text);
        letters_.push_back(orbelin::AsciiUpper(letter));
    }
}

void DriveComboBox::ShowDriveOf(const std::string& folder)
{
    // A folder without a drive letter, such as a network path, gives '\0'. That matches no drive,
    // so no list refresh happens and nothing is selected.
    const char letter = orbelin::NamesDrive(folder) ? orbelin::AsciiUpper(folder[0]) : '\0';
    auto found = std::find(letters_.begin(), letters_.end(), letter);
    if (letter && found == letters_.end()) {
        ListDrives(); // a drive that appeared since
        found = std::find(letters_.begin(), letters_.end(), letter);
    }
    // letters_ holds one letter per item in item order, so the letter's position is the item index
    // to select.
    Select(found == letters_.end() ? -1 : static_cast<int>(found - letters_.begin()));
}

void DriveComboBox::DrivePicked()
{
    const int index = SelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= letters_.size())
        return;
    const std::string drive = std::string(1, letters_[static_cast<std::size_t>(index)]) + ":";
    // The drive's own current folder, or its root when that folder is gone.
    std::string folder = os::FullPath(drive);
    if (!os::FolderExists(folder))
        folder = drive + "\\";
    try {
        folders_->OpenFolder(folder);
    } catch (...) {
        // Puts the picker back on the list's drive, then rethrows so the failure still reaches the
        // error handling.
        ShowDriveOf(folders_->Folder()); // the list stayed where it was
        throw;
    }
}

} // namespace winui
