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
    // Presses Tab once per stop and once more, and expects the focus to go round the stops,
    // starting from the one after the first.
    void ExpectTabGoesRound(HWND form, const Stops& stops)
    {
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
    ExpectTabGoesRound(w.form, {{"AddTab", w.addTab},           {"TabMoveup", w.tabMoveup},
                                {"TabMovedown", w.tabMovedown}, {"TabEdit", w.tabEdit},
                                {"TabDelete", w.tabDelete},     {"DefaultDir", w.defaultDir},
                                {"TabList", w.tabList},         {"ButtonAdd", w.buttonAdd},
                                {"ButtonMoveUp", w.buttonMoveUp}, {"ButtonMoveDown", w.buttonMoveDown},
                                {"ButtonEdit", w.buttonEdit},   {"ButtonDelete", w.buttonDelete},
                                {"ButtonsList", w.buttonsList}, {"Exit", w.exit},
                                {"About", w.about},             {"Test", w.test}});
}

TEST_F(EditorKeyboard, EditTabWindow)
{
    const EditorWindow w = StartAndShow("\"" + PlaceProject("p.obq", {{Tab("A", "RAR", "A.RAR")}, {}, ""}) + "\"");
    ASSERT_TRUE(SelectListItem(w.tabList, 0));
    ASSERT_TRUE(Click(w.tabEdit));
    const HWND form = WaitTopWindow(Id(), "TTabEditForm");
    ASSERT_TRUE(form);
    const HWND fileGroup = ChildAt(form, "Button", {16, 128});
    const HWND iconGroup = ChildAt(form, "Button", {280, 200});
    ExpectTabGoesRound(form, {{"OK", ChildAt(form, "Button", {288, 8})},
                              {"Cancel", ChildAt(form, "Button", {288, 48})},
                              {"CompType", ChildAt(ChildAt(form, "Button", {16, 56}), "ComboBox", {16, 32})},
                              {"CompFile", ChildAt(fileGroup, "Edit", {16, 32})},
                              {"Button1", ChildAt(fileGroup, "Button", {224, 32})},
                              {"TabName", ChildAt(form, "Edit", {16, 24})},
                              {"NewDir", ChildAt(ChildAt(form, "Button", {16, 200}), "Edit", {16, 32})},
                              {"LoadIcon", ChildAt(iconGroup, "Button", {48, 24})},
                              {"Delete", ChildAt(iconGroup, "Button", {48, 40})}});
}

TEST_F(EditorKeyboard, EditButtonWindow)
{
    const EditorWindow w = StartAndShow("\"" + PlaceProject("p.obq", {{}, {Button("B", "b.exe")}, ""}) + "\"");
    ASSERT_TRUE(SelectListItem(w.buttonsList, 0));
    ASSERT_TRUE(Click(w.buttonEdit));
    const HWND form = WaitTopWindow(Id(), "TEditButtonForm");
    ASSERT_TRUE(form);
    const HWND group = ChildAt(form, "Button", {8, 8});
    ExpectTabGoesRound(form, {{"ButtonName", ChildAt(group, "Edit", {8, 32})},
                              {"ButtonRun", ChildAt(group, "Edit", {8, 88})},
                              {"BrowseButton", ChildAt(group, "Button", {208, 88})},
                              {"OK", ChildAt(form, "Button", {256, 16})},
                              {"Cancel", ChildAt(form, "Button", {256, 48})}});
}

TEST_F(EditorKeyboard, ExportWindow)
{
    const EditorWindow w = StartAndShow();
    PressKeysIn(w.form, "ctrl+e");
    const HWND form = WaitTopWindow(Id(), "TExportForm");
    ASSERT_TRUE(form);
    const HWND group = ChildAt(form, "Button", {8, 8});
    ExpectTabGoesRound(form, {{"Export", ChildAt(form, "Button", {264, 16})},
                              {"Test", ChildAt(form, "Button", {264, 48})},
                              {"Cancel", ChildAt(form, "Button", {264, 80})},
                              {"CDRoot", ChildAt(group, "ListBox", {8, 48})},
                              {"Drive", ChildAt(group, "ComboBox", {8, 24})}});
}

} // namespace
} // namespace e2e
