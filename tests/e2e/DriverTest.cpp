// The driver's own hard cases, on a window of this process whose timing the test decides.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "Driver.h"

namespace e2e {
namespace {

// The icon of a message box that is drawn only once the test lets it: until then its
// control takes its paint without drawing, as a box that is shown and not yet painted.
std::atomic<bool> iconMayPaint{false};
std::atomic<HWND> lateIcon{nullptr};
WNDPROC staticProc = nullptr;

LRESULT CALLBACK LateIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && !iconMayPaint) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return CallWindowProcA(staticProc, window, message, wParam, lParam);
}

LRESULT CALLBACK HoldBackIcons(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        char className[16] = "";
        GetClassNameA(window, className, sizeof className);
        const LONG style = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style;
        if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            staticProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LateIconProc)));
            lateIcon = window;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TEST(Driver, ReadsTheIconOfAMessageBoxThatPaintsItLate)
{
    std::thread box([] {
        const HHOOK hook = SetWindowsHookExA(WH_CBT, HoldBackIcons, nullptr, GetCurrentThreadId());
        MessageBoxA(nullptr, "The icon comes late", "Driver", MB_ICONERROR | MB_OK);
        UnhookWindowsHookEx(hook);
    });
    const HWND shown = WaitMessageBox(GetCurrentProcessId());
    if (!shown || !lateIcon) {
        ADD_FAILURE() << "no message box with an icon control";
        box.detach();
        return;
    }
    // Painted half a second after the driver first looks.
    std::thread painter([] {
        Sleep(500);
        iconMayPaint = true;
        InvalidateRect(lateIcon, nullptr, TRUE);
    });

    EXPECT_EQ(ReadMessageBox(shown).icon, BoxIcon::Error);

    painter.join();
    EXPECT_TRUE(AnswerMessageBox(shown, IDOK));
    box.join();
}

} // namespace e2e
