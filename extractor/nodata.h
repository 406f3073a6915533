#pragma once
// The data-file-help window: how to write a data file by hand.
#include "Button.h"
#include "Form.h"
#include "RichText.h"

class TNoDataForm : public winui::Form {
public:
    TNoDataForm();

private:
    void Button1Click();
    void AboutClick();

    winui::RichText Help;
    winui::Button Button1;
    winui::Button About;
};
