// The driver's own hard cases, on a window of this process whose timing the test decides.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "Button.h"
#include "Driver.h"
#include "Panel.h"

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
            staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC,
                                                                     reinterpret_cast<LONG_PTR>(LateIconProc)));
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

// Controls made by the layer, in a window of this process: found by name through a group
// box, a name given twice or not at all refused, and each name given back to the system's
// atom table when its control goes (atoms outlive the program otherwise).
TEST(Driver, FindsControlsByTheNamesTheLayerGivesThem)
{
    {
        winui::Panel form;
        form.Create(winui::ControlArgs{nullptr, nullptr, 0, 0, 300, 200}.Hidden());
        winui::GroupBox group;
        group.Create({&form, "DriverTestGroup", 8, 8, 200, 100});
        winui::Button inGroup;
        inGroup.Create({&group, "DriverTestInGroup", 8, 16, 75, 25});
        winui::Button first;
        first.Create({&form, "DriverTestTwice", 8, 120, 75, 25});
        winui::Button second;
        second.Create({&form, "DriverTestTwice", 88, 120, 75, 25});

        EXPECT_EQ(ChildNamed(form.Handle(), "DriverTestInGroup"), inGroup.Handle());
        EXPECT_EQ(ChildNamed(group.Handle(), "DriverTestInGroup"), inGroup.Handle());
        EXPECT_THROW(ChildNamed(form.Handle(), "DriverTestTwice"), std::runtime_error);
        EXPECT_THROW(ChildNamed(form.Handle(), "DriverTestMissing"), std::runtime_error);
        ASSERT_NE(GlobalFindAtomA("DriverTestInGroup"), 0);
    }
    EXPECT_EQ(GlobalFindAtomA("DriverTestInGroup"), 0) << "the name outlives its control";
    EXPECT_EQ(GlobalFindAtomA("DriverTestTwice"), 0) << "the name outlives its controls";
}

} // namespace e2e
