#pragma once
// The Export extractor window: the CD root is chosen here, and Export writes the CD layout
// of the editor's document into it.
#include "Button.h"
#include "FolderControls.h"
#include "Form.h"
#include "Panel.h"
#include "ProjectEditor.h"
#include "WinFileSystem.h"

class TExportForm : public winui::Form {
public:
    explicit TExportForm(ProjectEditor& editor);

private:
    void ExportClick();
    void TestClick();
    void CancelClick();

    winui::Button Export;
    winui::Button Test;
    winui::Button Cancel;
    winui::GroupBox GroupBox1;
    winui::DirectoryListBox CDRoot;
    winui::DriveComboBox Drive;

    ProjectEditor& editor_;
    winui::WinFileSystem files_;
};
