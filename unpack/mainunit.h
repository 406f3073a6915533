#pragma once
// The unpacking window: the archive being installed, where to, the file being written and
// how far it has come; Cancel asks, then stops. At the end a box tells how it went.
#include "Button.h"
#include "Form.h"
#include "Label.h"
#include "PathText.h"
#include "ProgressBar.h"
#include "Timer.h"
#include "UnpackRules.h"
#include "Unpacker.h"

class TUnpackForm : public winui::Form {
public:
    explicit TUnpackForm(const orbelin::UnpackCommand& command);

protected:
    void FormCreate() override;
    void FormClose(winui::CloseAction& action) override;

private:
    void CancelClick();
    void ProgressTimer();
    void Finish();

    Unpacker unpacker_;
    std::string archiveName_;
    bool asking_ = false;
    winui::Timer timer_;

    winui::Label FolderLabel;
    winui::PathText Folder;
    winui::Label FileLabel;
    winui::PathText File;
    winui::ProgressBar Progress;
    winui::Button Cancel;
};
