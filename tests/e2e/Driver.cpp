/*
 * Drives and inspects the windows of another process from a test process. Most calls go out as
 * messages with a timeout, so a hung target fails a test instead of stalling it. Common-control
 * structures travel through memory allocated in the target by RemoteMemory, and clicks are posted
 * mouse or button messages. WaitUntil polling, often followed by Sync, confirms the click took
 * effect. Message-box icons are found by comparing the screen with icons drawn locally, and host
 * commands run through Wine with their status read back from a file.
 */
#include "Driver.h"
#include "Screen.h"

#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include "ControlName.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {

namespace {

// Sleep between polls in WaitUntil, and so the finest grain of every wait here.
constexpr DWORD PollIntervalMs = 20;
// Upper bound on each sent message, so a target that stops answering costs at most 5 s per
// message.
constexpr DWORD MessageTimeoutMs = 5000;
constexpr DWORD IconPaintTimeoutMs = 5000;
constexpr UINT MessageBoxTextId = 0xFFFF;

// Gives 0 both on timeout and when the window answers 0. Callers treat either case as an empty or
// missing answer.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, MessageTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

LRESULT SendW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, MessageTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

// Returns once the window's thread has handled the messages sent to it before this call.
bool Sync(HWND window, DWORD timeoutMs = DefaultTimeoutMs)
{
    DWORD_PTR result = 0;
    // Gives false if the window does not answer within the timeout or no longer exists.
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// Under Wine a list box or combo box of another process answers its item texts in UTF-16
// even to the "A" call, so ask for UTF-16 and convert back to the ANSI code page here.
std::string AnsiOf(const std::wstring& text)
{
    // A zero-length conversion fails in WideCharToMultiByte, so empty text is handled before the
    // size query.
    if (text.empty())
        return {};
    // The first call only measures the result in bytes; the second call fills a buffer of that
    // size.
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), size, nullptr, nullptr);
    return ansi;
}

std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index)
{
    // A negative length means LB_ERR or CB_ERR for a bad index, which gives an empty item.
    const LRESULT length = Send(control, lengthMessage, index);
    if (length < 0)
        return {};
    // One extra character for the terminating zero. The copied count then trims the string to the
    // real text.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendW(control, textMessage, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return AnsiOf(text);
}

// A block of memory inside another process, for messages that carry pointers to
// common-control structures: those are not copied across processes.
class RemoteMemory {
public:
    // The target process is opened with only the memory rights that Read, Write and the allocation
    // need. Address() is valid only inside that process: it is passed in messages and never
    // dereferenced here.
    RemoteMemory(HWND window, std::size_t size) : size_(size)
    {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        if (!process_)
            throw std::runtime_error("cannot open the window's process");
        address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
        if (!address_) {
            CloseHandle(process_);
            // The process handle is closed here because the destructor does not run when the
            // constructor throws.
            throw std::runtime_error("cannot allocate memory in the window's process");
        }
    }
    ~RemoteMemory()
    {
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* Address() const { return static_cast<char*>(address_); }
    void Write(std::size_t offset, const void* data, std::size_t size) const
    {
        // The range check keeps a read or write within the committed block before the target's
        // memory is touched.
        if (offset + size > size_ || !WriteProcessMemory(process_, Address() + offset, data, size, nullptr))
            throw std::runtime_error("cannot write into the window's process");
    }
    void Read(std::size_t offset, void* data, std::size_t size) const
    {
        if (offset + size > size_ || !ReadProcessMemory(process_, Address() + offset, data, size, nullptr))
            throw std::runtime_error("cannot read from the window's process");
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    std::size_t size_;
};

int TabCount(HWND tab) { return static_cast<int>(Send(tab, TCM_GETITEMCOUNT)); }

// In the tab control's client coordinates.
RECT TabItemRect(HWND tab, int index)
{
    // TCM_GETITEMRECT writes its RECT through lParam, so the pointer must belong to the tab
    // control's process. On failure the rect stays all zero.
    RemoteMemory remote(tab, sizeof(RECT));
    RECT rect{};
    if (Send(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote.Address())))
        remote.Read(0, &rect, sizeof(rect));
    return rect;
}

// The standard icon that the screen shows at the icon control, if one does.
BoxIcon ShownIcon(HWND iconControl)
{
    // Only an icon-sized square at the control's top-left corner is captured, matching the area
    // DrawnIcon fills.
    const int size = GetSystemMetrics(SM_CXICON);
    RECT rect;
    GetWindowRect(iconControl, &rect);
    rect.right = rect.left + size;
    rect.bottom = rect.top + size;
    const Pixels shown = CaptureScreen(rect);
    if (shown.data.empty())
        return BoxIcon::Unknown;
    const std::uint32_t background = shown.data.front(); // the icons' corners are transparent
    const struct {
        BoxIcon kind;
        LPCSTR id;
    } candidates[] = {{BoxIcon::Error, IDI_HAND},
                      {BoxIcon::Warning, IDI_EXCLAMATION},
                      {BoxIcon::Information, IDI_ASTERISK},
                      {BoxIcon::Question, IDI_QUESTION}};
    // Exact pixel equality: a candidate matches only if it draws identically on the same
    // background colour.
    for (const auto& candidate : candidates)
        if (DrawnIcon(candidate.id, size, background).data == shown.data)
            return candidate.kind;
    return BoxIcon::Unknown;
}

// Which standard icon a message box shows: its icon control cannot be asked across
// processes, so what it shows on screen is compared with each standard icon drawn here
// on the same background. A box that has just become visible may not have painted its
// icon yet: the screen is read until it shows one, and only a box that never does within
// the wait has an unknown icon.
BoxIcon IdentifyIcon(HWND iconControl)
{
    // A hidden control, or one with no icon set, is reported as None without reading the screen.
    if (!IsWindowVisible(iconControl) || !Send(iconControl, STM_GETICON))
        return BoxIcon::None;
    BoxIcon shown = BoxIcon::Unknown;
    // shown stays Unknown if the wait runs out before any candidate matches.
    WaitUntil([&] { return (shown = ShownIcon(iconControl)) != BoxIcon::Unknown; }, IconPaintTimeoutMs);
    return shown;
}

} // namespace

// The condition is always tried at least once, and once more at the deadline, so a change during
// the last sleep still counts. With a 50 ms timeout, checks fall at about 0, 20, 40 and 60 ms.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() >= end)
            return condition();
        Sleep(PollIntervalMs);
    }
}

Process::Process(const std::string& commandLine, const std::string& currentFolder, const std::string& outputFile)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputFile.empty()) {
        // The file handle is inheritable so the child can write its stdout and stderr to it.
        // Handles are inherited only when a file is given.
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        output = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (output == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot create " + outputFile);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    std::string line = commandLine; // CreateProcessA may write into it
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE, 0, nullptr,
                       currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &info_);
    // The error is taken before CloseHandle, which could overwrite it.
    const DWORD error = GetLastError();
    // The parent's copy is closed at once; the child holds its own inherited copy.
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (!started)
        throw std::runtime_error("cannot start " + commandLine + " (error " + std::to_string(error) + ")");
}

Process::Process(DWORD processId)
{
    // Only the rights needed to wait on, terminate and query the process are requested; no thread
    // handle is opened.
    info_.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!info_.hProcess)
        throw std::runtime_error("cannot open process " + std::to_string(processId) + " (error " +
                                 std::to_string(GetLastError()) + ")");
    info_.dwProcessId = processId;
}

Process::~Process()
{
    // A process still running when its Process ends is killed with exit code 1 and awaited, so no
    // test leaves it behind.
    if (Running()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, DefaultTimeoutMs);
    }
    if (info_.hThread)
        CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

// A zero-timeout wait: WAIT_TIMEOUT means not yet signalled, and a failed wait counts as not
// running.
bool Process::Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::WaitExit(DWORD timeoutMs)
{
    // Gives nullopt if the process has not ended within the timeout or the wait fails.
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

std::optional<DWORD> WaitChildProcess(DWORD parentId, const std::string& fileName, DWORD timeoutMs)
{
    std::optional<DWORD> found;
    WaitUntil(
        [&] {
            // A fresh snapshot on every poll, so a child started after the first poll is still
            // seen.
            const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
            if (snapshot == INVALID_HANDLE_VALUE)
                return false;
            PROCESSENTRY32 entry{};
            entry.dwSize = sizeof(entry);
            for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry)) {
                // The name is compared case-insensitively, after any folder part. The loop stops
                // at the first child of parentId that matches.
                const char* name = std::strrchr(entry.szExeFile, '\\');
                if (entry.th32ParentProcessID == parentId &&
                    lstrcmpiA(name ? name + 1 : entry.szExeFile, fileName.c_str()) == 0)
                    found = entry.th32ProcessID;
            }
            CloseHandle(snapshot);
            return found.has_value();
        },
        timeoutMs);
    return found;
}

std::string ClassOf(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TextOf(HWND window)
{
    const LRESULT length = Send(window, WM_GETTEXTLENGTH);
    // One extra byte for the terminator WM_GETTEXT writes. The count it returns excludes that byte
    // and trims the string.
    std::string text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
    const LRESULT copied = Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}

WindowInfo Describe(HWND window)
{
    WindowInfo info;
    info.hwnd = window;
    info.className = ClassOf(window);
    info.text = TextOf(window);
    // The rect is in screen coordinates, not relative to the parent.
    GetWindowRect(window, &info.rect);
    info.visible = IsWindowVisible(window) != FALSE;
    info.style = GetWindowLongA(window, GWL_STYLE);
    info.id = GetDlgCtrlID(window);
    info.name = winui::ControlName(window);
    return info;
}

namespace {

struct WindowSearch {
    DWORD processId;
    // An empty class name matches every window of the process.
    const std::string* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopWindow(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && (search.className->empty() || ClassOf(window) == *search.className))
        search.found.push_back(window);
    return TRUE;
}

} // namespace

std::vector<HWND> TopWindows(DWORD processId, const std::string& className)
{
    WindowSearch search{processId, &className, {}};
    // EnumWindows lists top-level windows only, hidden ones included, in z-order.
    EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitTopWindow(DWORD processId, const std::string& className, bool mustBeVisible, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // Takes the first window in z-order that qualifies. found stays null if none does
            // before the timeout.
            for (HWND window : TopWindows(processId, className))
                if (!mustBeVisible || IsWindowVisible(window)) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

bool HasVisibleWindow(DWORD processId)
{
    for (HWND window : TopWindows(processId, ""))
        if (IsWindowVisible(window))
            return true;
    return false;
}

std::vector<WindowInfo> Children(HWND parent)
{
    std::vector<WindowInfo> children;
    // Direct children only, in z-order. ChildNamed, by contrast, looks through every descendant.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(Describe(child));
    return children;
}

namespace {

BOOL CALLBACK CollectDescendant(HWND window, LPARAM descendants)
{
    reinterpret_cast<std::vector<HWND>*>(descendants)->push_back(window);
    return TRUE;
}

} // namespace

HWND ChildNamed(HWND parent, const std::string& name)
{
    std::vector<HWND> descendants;
    // All descendants are collected first, so a second control of the same name is found wherever
    // it lies.
    EnumChildWindows(parent, CollectDescendant, reinterpret_cast<LPARAM>(&descendants));
    // Two controls of one name would let a test drive the wrong one unnoticed.
    HWND named = nullptr;
    std::string names;
    for (HWND window : descendants) {
        const std::string found = winui::ControlName(window);
        if (found == name && named)
            throw std::runtime_error("two controls named " + name + " in a window of class " + ClassOf(parent));
        if (found == name)
            named = window;
        // Lists every descendant for the error message, with unnamed ones shown by class in
        // parentheses, as in " Memo1 (Static)".
        names += " " + (found.empty() ? "(" + ClassOf(window) + ")" : found);
    }
    if (!named)
        throw std::runtime_error("no control named " + name + " in a window of class " + ClassOf(parent) +
                                 "; there are:" + names);
    return named;
}

std::vector<WindowInfo> ChildrenOfClass(HWND parent, const std::string& className)
{
    std::vector<WindowInfo> found;
    for (auto& child : Children(parent))
        if (child.className == className)
            found.push_back(child);
    return found;
}

POINT OffsetInParent(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    POINT corner{rect.left, rect.top};
    // Converts the window's top-left corner into the parent's client coordinates.
    ScreenToClient(GetParent(child), &corner);
    return corner;
}

SIZE WindowSize(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // The outer size, borders and caption included.
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE ClientSize(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    // A client rect always starts at 0,0, so its right and bottom are the width and height.
    return {rect.right, rect.bottom};
}

HWND FocusOfThread(HWND anyWindowOfThread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // GetFocus answers only for the calling thread. GetGUIThreadInfo reads another thread's focus,
    // giving null on failure or when nothing has focus.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

std::vector<std::string> TabTexts(HWND tab)
{
    constexpr std::size_t TextCapacity = 65536;
    // One remote block holds the TCITEMA at offset 0 and its text buffer right after it.
    RemoteMemory remote(tab, sizeof(TCITEMA) + TextCapacity);
    std::vector<std::string> texts;
    const int count = TabCount(tab);
    for (int index = 0; index < count; ++index) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = remote.Address() + sizeof(TCITEMA);
        item.cchTextMax = static_cast<int>(TextCapacity);
        const char nothing = '\0';
        remote.Write(0, &item, sizeof(item));
        // A zero is written first so that a failed TCM_GETITEMA reads as an empty text, not the
        // previous tab's text.
        remote.Write(sizeof(TCITEMA), &nothing, 1);
        Send(tab, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(remote.Address()));
        std::string text(TextCapacity, '\0');
        remote.Read(sizeof(TCITEMA), text.data(), TextCapacity);
        text.resize(text.find('\0'));
        texts.push_back(text);
    }
    return texts;
}

// -1 when no tab is selected.
int SelectedTab(HWND tab) { return static_cast<int>(Send(tab, TCM_GETCURSEL)); }

bool ClickTab(HWND tab, int index, DWORD timeoutMs)
{
    const RECT rect = TabItemRect(tab, index);
    // Mouse messages take client coordinates, which TabItemRect gives, packed as x in the low word
    // and y in the high word.
    const LPARAM centre = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageA(tab, WM_LBUTTONUP, 0, centre);
    // The selection is asked with a sent message, which the control's thread answers only
    // after it has handled the posted click and the change notification it caused.
    return WaitUntil([&] { return SelectedTab(tab) == index; }, timeoutMs) && Sync(tab, timeoutMs);
}

// BM_CLICK runs the button's click handling inside the sent message. If that handling opens a
// modal window, this returns only when the window closes or the timeout passes.
bool Click(HWND button, DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// Returns at once, for buttons whose handling may not finish soon, such as one that opens a modal
// box or ends the program.
void PostClick(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void PostClose(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

std::vector<std::string> ListBoxItems(HWND listBox)
{
    std::vector<std::string> items;
    // A negative count (LB_ERR) leaves the list empty.
    const LRESULT count = Send(listBox, LB_GETCOUNT);
    for (int index = 0; index < count; ++index)
        items.push_back(ItemText(listBox, LB_GETTEXTLEN, LB_GETTEXT, index));
    return items;
}

std::vector<std::string> ComboBoxItems(HWND comboBox)
{
    std::vector<std::string> items;
    const LRESULT count = Send(comboBox, CB_GETCOUNT);
    for (int index = 0; index < count; ++index)
        items.push_back(ItemText(comboBox, CB_GETLBTEXTLEN, CB_GETLBTEXT, index));
    return items;
}

namespace {

// Scrolls the item into view first, as a user would before clicking it. The rectangle of
// a list box item, unlike those of common controls, is copied across processes.
LPARAM ListItemCentre(HWND listBox, int index)
{
    // Scrolls the item to the top first, so its rectangle lies inside the visible client area.
    Send(listBox, LB_SETTOPINDEX, index);
    RECT rect{};
    Send(listBox, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

} // namespace

std::vector<std::vector<std::string>> ListViewRows(HWND listView)
{
    constexpr std::size_t TextCapacity = 4096;
    RemoteMemory remote(listView, sizeof(LVITEMA) + TextCapacity);
    // The column count comes from the list view's header control; each column's text is then read
    // as a subitem.
    const int columns = static_cast<int>(Send(reinterpret_cast<HWND>(Send(listView, LVM_GETHEADER)), HDM_GETITEMCOUNT));
    const int count = static_cast<int>(Send(listView, LVM_GETITEMCOUNT));
    std::vector<std::vector<std::string>> rows;
    for (int index = 0; index < count; ++index) {
        std::vector<std::string> row;
        for (int column = 0; column < columns; ++column) {
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = remote.Address() + sizeof(LVITEMA);
            item.cchTextMax = static_cast<int>(TextCapacity);
            remote.Write(0, &item, sizeof(item));
            // The returned length is the count of characters copied into the remote buffer, so
            // only that many bytes are read back.
            const LRESULT length = Send(listView, LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(remote.Address()));
            std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)), '\0');
            if (!text.empty())
                remote.Read(sizeof(LVITEMA), text.data(), text.size());
            row.push_back(text);
        }
        rows.push_back(row);
    }
    return rows;
}

void PostDroppedFiles(HWND window, const std::vector<std::string>& paths)
{
    // What DragQueryFile reads: a DROPFILES header, then the names, each ended by a zero, and
    // one more zero. It stays in the window's process, which frees it, or not, as it likes.
    std::string names;
    for (const std::string& path : paths)
        names += path + '\0';
    names += '\0';
    DROPFILES header{};
    // pFiles is the offset of the names from the block's start. fWide stays zero, so the names are
    // read as ANSI. For {"a", "b"}, the names take 5 bytes: "a\0b\0\0".
    header.pFiles = sizeof header;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        throw std::runtime_error("cannot open the window's process");
    char* const block =
        static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof header + names.size(), MEM_COMMIT, PAGE_READWRITE));
    const bool written = block && WriteProcessMemory(process, block, &header, sizeof header, nullptr) &&
                         WriteProcessMemory(process, block + sizeof header, names.data(), names.size(), nullptr);
    CloseHandle(process);
    if (!written)
        throw std::runtime_error("cannot write the dropped files into the window's process");
    // The WPARAM is the HDROP, here the block's address in the window's process. This function
    // never frees the block.
    PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

bool SelectListItem(HWND listBox, int index, DWORD timeoutMs)
{
    const LPARAM centre = ListItemCentre(listBox, index);
    PostMessageA(listBox, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageA(listBox, WM_LBUTTONUP, 0, centre);
    // Answered only after the posted click has been handled, as for a tab.
    return WaitUntil([&] { return Send(listBox, LB_GETCURSEL) == index; }, timeoutMs) && Sync(listBox, timeoutMs);
}

void PostDoubleClick(HWND listBox, int index)
{
    const LPARAM centre = ListItemCentre(listBox, index);
    // Down, up, double-click, up is the sequence a real double click produces: the system turns
    // the second press into WM_LBUTTONDBLCLK.
    PostMessageA(listBox, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageA(listBox, WM_LBUTTONUP, 0, centre);
    PostMessageA(listBox, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    PostMessageA(listBox, WM_LBUTTONUP, 0, centre);
}

// Walks the directory list one double click at a time. The list shows the open folder's parents
// above the selected entry and its subfolders below. From C:\X to C:\GAMES, it first opens the
// parent C:\, then GAMES.
bool OpenFolderInList(HWND directoryList, const std::string& folder)
{
    // Each step opens one folder; a path deeper than this is no test's.
    for (int step = 0; step < 64; ++step) {
        const std::string opened = TextOf(directoryList);
        if (lstrcmpiA(opened.c_str(), folder.c_str()) == 0)
            return true;
        // A drive root such as "C:\" already ends in a backslash and gets no second one.
        const std::string prefix = opened.empty() || opened.back() == '\\' ? opened : opened + "\\";
        const bool below =
            folder.size() > prefix.size() && lstrcmpiA(folder.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
        const int openedIndex = static_cast<int>(Send(directoryList, LB_GETCURSEL));
        int next = openedIndex - 1; // the parent entry
        if (below) {
            const std::size_t end = folder.find('\\', prefix.size());
            // With end at npos the count is npos, taking the rest of the path. From "C:\GAMES\"
            // toward "C:\GAMES\A\B", the name is "A".
            const std::string name = folder.substr(prefix.size(), end == std::string::npos ? end : end - prefix.size());
            const auto items = ListBoxItems(directoryList);
            next = -1;
            // Only entries below the open folder are searched, since those are its subfolders.
            for (int index = openedIndex + 1; index < static_cast<int>(items.size()) && next < 0; ++index)
                if (lstrcmpiA(items[static_cast<std::size_t>(index)].c_str(), name.c_str()) == 0)
                    next = index;
        }
        if (next < 0)
            return false;
        PostDoubleClick(directoryList, next);
        // Gives false if the open folder never changes after the double click.
        if (!WaitUntil([&] { return TextOf(directoryList) != opened; }))
            return false;
    }
    return false;
}

void PostKey(HWND control, WPARAM virtualKey)
{
    PostMessageA(control, WM_KEYDOWN, virtualKey, 1);
    // Repeat count 1. The key-up also sets bits 30 and 31, the previous-state and transition flags
    // a real release carries.
    PostMessageA(control, WM_KEYUP, virtualKey, 1 | 0xC0000000);
}

namespace {

std::string TemporaryFileName()
{
    char folder[MAX_PATH];
    char file[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "run", 0, file))
        throw std::runtime_error("cannot name a temporary file");
    // GetTempFileName creates the file. Deleting it means the file reappears only when the shell
    // writes the status, so FileText reads it empty until then.
    DeleteFileA(file);
    return file;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing file gives an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

std::string HostPath(const std::string& windowsPath)
{
    using ToHost = char*(CDECL*)(const WCHAR*);
    // wine_get_unix_file_name is exported only by Wine's kernel32. On Windows, toHost is null and
    // this throws.
    const auto toHost = reinterpret_cast<ToHost>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"),
                                                                                        "wine_get_unix_file_name")));
    if (!toHost)
        throw std::runtime_error("host programs and paths need Wine");
    // A length of -1 counts the terminating zero, which the wide buffer keeps for the call.
    const int length = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), length);
    char* host = toHost(wide.c_str());
    if (!host)
        throw std::runtime_error("no host path for " + windowsPath);
    const std::string path = host;
    // The host path comes from the process heap and is freed there after copying.
    HeapFree(GetProcessHeap(), 0, host);
    return path;
}

// Wine starts a host program without a process handle to wait on, so the shell that runs
// the command writes its exit status into a file, which is awaited instead.
int RunOnHost(const std::string& shellCommand, DWORD timeoutMs)
{
    const std::string statusFile = TemporaryFileName();
    // shellCommand sits inside double quotes, so it must not contain a double quote of its own.
    const std::string command = "/bin/sh -c \"" + shellCommand + "; echo $? >'" + HostPath(statusFile) + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    std::string line = command;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("cannot start " + command + " (error " + std::to_string(GetLastError()) + ")");
    // Both handles are closed at once, since the shell is awaited through the status file, not its
    // handle.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    std::string status;
    const bool ended = WaitUntil(
        [&] {
            status = FileText(statusFile);
            // Waiting for the trailing newline keeps a half-written status from being parsed.
            return !status.empty() && status.back() == '\n';
        },
        timeoutMs);
    DeleteFileA(statusFile.c_str());
    if (!ended)
        throw std::runtime_error(shellCommand + " did not end in time");
    return std::stoi(status);
}

void PressKeys(const std::string& keys, DWORD timeoutMs)
{
    // xdotool sends its keys to whatever window holds the keyboard focus on the host display.
    if (RunOnHost("xdotool key " + keys, timeoutMs) != 0)
        throw std::runtime_error("xdotool key " + keys + " failed");
}

std::string ComboBoxSelection(HWND comboBox)
{
    const LRESULT selected = Send(comboBox, CB_GETCURSEL);
    // No selection (CB_ERR) gives an empty string.
    if (selected < 0)
        return {};
    return ItemText(comboBox, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<int>(selected));
}

namespace {

constexpr int FileNameFieldId = 0x47C; // cmb13 of the system's file dialogs

HWND FileNameField(HWND dialog) { return GetDlgItem(dialog, FileNameFieldId); }

// The visible "#32770" window of the process that is (or is not) a file dialog.
HWND WaitDialogWindow(DWORD processId, bool fileDialog, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : TopWindows(processId, "#32770"))
                if (IsWindowVisible(window) && (FileNameField(window) != nullptr) == fileDialog) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

BOOL CALLBACK FindEditChild(HWND child, LPARAM found)
{
    if (ClassOf(child) != "Edit")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    // Returning FALSE stops the enumeration at the first Edit child.
    return FALSE;
}

// The button of the id among the dialog's children (a toolbar may carry the same id).
HWND DialogButton(HWND dialog, int id)
{
    // Only direct children of class Button are searched; null if none has the id.
    for (const auto& child : ChildrenOfClass(dialog, "Button"))
        if (child.id == id)
            return child.hwnd;
    return nullptr;
}

bool PressDialogButton(HWND dialog, int id, DWORD timeoutMs)
{
    PostClick(DialogButton(dialog, id));
    // Succeeds once the dialog is destroyed or hidden.
    return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeoutMs);
}

} // namespace

void SetTextOf(HWND window, const std::string& text)
{
    // The system copies WM_SETTEXT's string into the target process, so no RemoteMemory is needed
    // here.
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PressKeysIn(HWND window, const std::string& keys)
{
    const HWND root = GetAncestor(window, GA_ROOT);
    // Host key presses go to the foreground window. The wait gives it time to become active with a
    // focused control, but the keys are pressed even if the wait runs out.
    SetForegroundWindow(root);
    WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return GetForegroundWindow() == root && GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &info) &&
               info.hwndActive == root && info.hwndFocus != nullptr;
    });
    PressKeys(keys);
}

HWND WaitFileDialog(DWORD processId, DWORD timeoutMs) { return WaitDialogWindow(processId, true, timeoutMs); }

bool ChooseInFileDialog(HWND dialog, const std::string& path, DWORD timeoutMs)
{
    HWND edit = nullptr;
    // The file name field is a combo box; the text goes into its Edit child. Gives false if that
    // Edit is not found.
    EnumChildWindows(FileNameField(dialog), FindEditChild, reinterpret_cast<LPARAM>(&edit));
    if (!edit)
        return false;
    SetTextOf(edit, path);
    return PressDialogButton(dialog, IDOK, timeoutMs);
}

bool CancelFileDialog(HWND dialog, DWORD timeoutMs) { return PressDialogButton(dialog, IDCANCEL, timeoutMs); }

HWND WaitMessageBox(DWORD processId, DWORD timeoutMs) { return WaitDialogWindow(processId, false, timeoutMs); }

MessageBoxInfo ReadMessageBox(HWND box)
{
    MessageBoxInfo info;
    info.hwnd = box;
    info.caption = TextOf(box);
    info.text = TextOf(GetDlgItem(box, MessageBoxTextId));
    info.owned = GetWindow(box, GW_OWNER) != nullptr;
    // Only visible children count. Button ids are collected in z-order, and a Static with the icon
    // style supplies the icon.
    for (const auto& child : Children(box)) {
        if (!child.visible)
            continue;
        if (child.className == "Button")
            info.buttons.push_back(child.id);
        else if (child.className == "Static" && (child.style & SS_TYPEMASK) == SS_ICON)
            info.icon = IdentifyIcon(child.hwnd);
    }
    return info;
}

// Drops each '\n' in shown unless expected has '\n' at the same place in the text built so far.
// With shown "ab\ncd" and expected "abcd", the '\n' falls where expected has 'c', so it is
// dropped.
std::string WithoutAddedBreaks(const std::string& shown, const std::string& expected)
{
    std::string text;
    for (std::size_t at = 0; at < shown.size(); ++at)
        if (shown[at] != '\n' || (text.size() < expected.size() && expected[text.size()] == '\n'))
            text += shown[at];
    return text;
}

bool AnswerMessageBox(HWND box, int buttonId, DWORD timeoutMs)
{
    // Posts the WM_COMMAND a click on the button would send, carrying the button's handle. The
    // call then polls until the box is destroyed or hidden.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
    return WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, timeoutMs);
}

const char* BoxIconName(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::None: return "none";
    case BoxIcon::Error: return "error";
    case BoxIcon::Warning: return "warning";
    case BoxIcon::Information: return "information";
    case BoxIcon::Question: return "question";
    case BoxIcon::Unknown: break;
    }
    return "unknown";
}

} // namespace e2e
