#pragma once
// The About window, shared by the extractor and the editor.
#include "Button.h"
#include "Edit.h"
#include "Form.h"
#include "Label.h"
#include "Panel.h"
#include "Picture.h"
#include "ownership.h"

// The ownership notice shown under the extractor's tabs and in its help text.
constexpr const char* OwnershipNotice = ORBELIN_OWNERSHIP_NOTICE;

// Where the two programs' About windows differ.
struct AboutVariant {
    int clientWidth;
    int label6Left;
    bool memoEndsWithEmptyLine;
};
constexpr AboutVariant ExtractorAbout{489, 56, true};
constexpr AboutVariant EditorAbout{491, 48, false};

class TAboutForm : public winui::Form {
public:
    explicit TAboutForm(const AboutVariant& variant);

private:
    void Button1Click();

    winui::Label Label1;
    winui::Memo Memo1;
    winui::Label Label2;
    winui::Label Label3;
    winui::Label Label4;
    winui::Label Label5;
    winui::Label Label6;
    winui::Label Label7;
    winui::Label Label8;
    winui::Button Button1;
    winui::Panel Panel1;
    winui::Picture Image1;
};
