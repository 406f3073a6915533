#pragma once
// What the editor's dialogs ask of the main window: its document, the entries selected in
// its lists, changes that the window shows as the document takes them, and the test run.
#include <string>

#include "ProjectDocument.h"

class ProjectEditor {
public:
    virtual const orbelin::ProjectDocument& Document() const = 0;
    virtual int SelectedTab() const = 0;    // -1: none
    virtual int SelectedButton() const = 0; // -1: none
    virtual orbelin::AppendRefusal AppendTab(const std::string& name) = 0;
    // Stores the tab and shows its name in its place in the list, unselected.
    virtual void ChangeTab(int position, const orbelin::ListType& tab) = 0;
    virtual orbelin::AppendRefusal AppendButton(const std::string& name) = 0;
    virtual void ChangeButton(int position, const orbelin::ExtraButton& button) = 0;
    virtual void TestRun() = 0;

protected:
    ~ProjectEditor() = default;
};
