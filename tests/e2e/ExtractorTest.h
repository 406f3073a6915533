#pragma once
// The fixture of the end-to-end tests: a scratch folder with "cd", where the extractor
// and its data file lie (its BaseDir), and "start", the folder it is started from, so
// that nothing it does relative to BaseDir can pass by luck.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ExtractorRun.h"
#include "ProjectData.h"
#include "Scratch.h"

namespace e2e {

orbelin::ListType Tab(const std::string& name, const std::string& type, const std::string& file,
                      const std::string& newDir = "", const std::string& icon = "");
orbelin::ExtraButton Button(const std::string& name, const std::string& run);
// The lines, each ended by CR LF, for data files the writer would not produce.
std::string Lines(std::initializer_list<std::string> lines);
extern const std::string Separator;

// A control as a table of the window's layout gives it, by its name in the program's code.
struct ExpectedControl {
    const char* name;
    const char* className;
    int left, top, width, height;
    bool visible;
    const char* text; // or one of the two below
};
constexpr int AnyHeight = -1;       // the height follows the font
constexpr int AnyWidth = -1;        // a label sized to its text: the width follows text and font
extern const char* const AnyText;   // any text but an empty one
extern const char* const TextUnset; // the text is not looked at
// Finds each control by its name, then checks that it is a child of parent of that class,
// standing at its place with its size, visibility and text.
void ExpectControls(HWND parent, const std::vector<ExpectedControl>& controls);

void ExpectCentredOnScreen(HWND window);
// A dialog border: no sizing frame, no minimize or maximize box.
void ExpectFixedBorder(HWND window);

class ExtractorTest : public ::testing::Test {
protected:
    ExtractorTest();

    std::string Cd() const { return scratch.Join("cd"); }
    std::string Cd(const std::string& name) const { return scratch.Join("cd\\" + name); }
    std::string StartFolder() const { return scratch.Join("start"); }

    // cd\extract.dat holding the project or the bytes, and cd\extract.exe stamped for it.
    void PlaceProject(const orbelin::ProjectData& project);
    void PlaceDataBytes(const std::string& bytes);
    // Starts cd\<program> from the start folder.
    ExtractorRun& Start(const std::string& program = "extract.exe", const std::string& parameters = "");
    MainWindow StartAndShow(const orbelin::ProjectData& project);
    void ExpectExitByButton(const MainWindow& window);

    Scratch scratch;
    std::unique_ptr<ExtractorRun> run;
};

} // namespace e2e
