// The editor's windows from the keyboard: Tab visits their controls in their listed order,
// round, with real key presses through the X display.
#include <utility>

#include "EditorTest.h"

namespace e2e {
namespace {

using Stops = std::vector<std::pair<std::string, HWND>>;

// The listed control that holds the focus (a combo box holds it in its edit field).
std::string Holder(const Stops& stops, HWND focus)
{
    for (const auto& [name, control] : stops)
        if (control == focus || IsChild(control, focus))
            return name;
    return focus ? ClassOf(focus) + " \"" + TextOf(focus) + "\"" : "nothing";
}

class EditorKeyboard : public EditorTest {
protected:
    // Presses Tab once per stop and once more, and expects the focus to go round the
    // controls of these names, starting from the one after the first.
    void ExpectTabGoesRound(HWND form, const std::vector<std::string>& names)
    {
        Stops stops;
        for (const auto& name : names)
            stops.emplace_back(name, ChildNamed(form, name));
        ASSERT_TRUE(WaitUntil([&] { return Holder(stops, FocusOfThread(form)) == stops.front().first; }))
            << "the window opened with the focus on " << Holder(stops, FocusOfThread(form));
        for (std::size_t n = 1; n <= stops.size(); ++n) {
            const std::string& expected = stops[n % stops.size()].first;
            PressKeysIn(form, "Tab");
            EXPECT_TRUE(WaitUntil([&] { return Holder(stops, FocusOfThread(form)) == expected; }, 5000))
                << "Tab moved the focus to " << Holder(stops, FocusOfThread(form)) << ", not to " << expected;
        }
    }
};

TEST_F(EditorKeyboard, MainWindow)
{
    const EditorWindow w = StartAndShow("\"" + PlaceProject("p.obq", {{Tab("A", "RAR", "A.RAR")}, {}, ""}) + "\"");
    ExpectTabGoesRound(w.form, {"AddTab", "TabMoveup", "TabMovedown", "TabEdit", "TabDelete", "DefaultDir", "TabList",
                                "ButtonAdd", "ButtonMoveUp", "ButtonMoveDown", "ButtonEdit", "ButtonDelete",
                                "ButtonsList", "Exit", "About", "Test"});
}

TEST_F(EditorKeyboard, EditTabWindow)
{
    const EditorWindow w = StartAndShow("\"" + PlaceProject("p.obq", {{Tab("A", "RAR", "A.RAR")}, {}, ""}) + "\"");
    ASSERT_TRUE(SelectListItem(w.tabList, 0));
    ASSERT_TRUE(Click(w.tabEdit));
    const HWND form = WaitTopWindow(Id(), "TTabEditForm");
    ASSERT_TRUE(form);
    ExpectTabGoesRound(form,
                       {"OK", "Cancel", "CompType", "CompFile", "Button1", "TabName", "NewDir", "LoadIcon", "Delete"});
}

TEST_F(EditorKeyboard, EditButtonWindow)
{
    const EditorWindow w = StartAndShow("\"" + PlaceProject("p.obq", {{}, {Button("B", "b.exe")}, ""}) + "\"");
    ASSERT_TRUE(SelectListItem(w.buttonsList, 0));
    ASSERT_TRUE(Click(w.buttonEdit));
    const HWND form = WaitTopWindow(Id(), "TEditButtonForm");
    ASSERT_TRUE(form);
    ExpectTabGoesRound(form, {"ButtonName", "ButtonRun", "BrowseButton", "OK", "Cancel"});
}

TEST_F(EditorKeyboard, ExportWindow)
{
    const EditorWindow w = StartAndShow();
    PressKeysIn(w.form, "ctrl+e");
    const HWND form = WaitTopWindow(Id(), "TExportForm");
    ASSERT_TRUE(form);
    ExpectTabGoesRound(form, {"Export", "Test", "Cancel", "CDRoot", "Drive", "ImageFile", "BrowseImage", "VolumeLabel",
                              "TestArchives"});
}

} // namespace
} // namespace e2e
