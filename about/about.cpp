/*
 * Builds the About window from a fixed layout: the constructor creates each label, the memo, the
 * OK button and a panel holding a picture at set coordinates. From the AboutVariant it takes only
 * the client width, one label's left edge and whether the memo text ends with an empty line.
 * Clicking the button closes the form.
 */
#include "about.h"

#include "FormFont.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> DescriptionLines(bool endsWithEmptyLine)
{
    std::vector<std::string> lines = {
        "Orbelin is a utility to make ",
        "it easy to exctract archives on a CD",
        "by makeing a data information before ",
        "recording it. Then everybody will be able ",
        "to easily extract the CD.",
        "",
        "Release date: October 6th 2000",
    };
    // ExtractorAbout passes true and EditorAbout false, so the extractor's memo has one more,
    // empty, line than the editor's.
    if (endsWithEmptyLine)
        lines.push_back("");
    return lines;
}

} // namespace

TAboutForm::TAboutForm(const AboutVariant& variant)
    : Form({.className = "TAboutForm",
            .caption = "About Orbelin",
            .width = variant.clientWidth,
            .height = 325,
            .font = ClassicFont})
{
    Label1.Create({this, "Label1", 8, 16, "Orbelin V1.2"});
    Memo1.Create({this, "Memo1", 8, 32, 201, 105}, DescriptionLines(variant.memoEndsWithEmptyLine));
    Label2.Create({this, "Label2", 8, 144, "Contact info:"});
    Label3.Create({this, "Label3", 8, 160, "Thandry"});
    Label4.Create({this, "Label4", 8, 176, "14 Quill Lane"});
    Label5.Create({this, "Label5", 8, 192, "Delby"});
    Label6.Create({this, "Label6", variant.label6Left, 192, "40721"});
    Label7.Create({this, "Label7", 24, 208, "Norvale"});
    Label8.Create({this, "Label8", 8, 232, "thandry@example.com"});
    Button1.Create({this, "Button1", 72, 288, 75, 25, "OK"}, [this] { Button1Click(); });
    Panel1.Create({this, "Panel1", 216, 32, 265, 273, "Panel1"});
    // The picture's parent is Panel1 rather than the form, so its position 8, 8 is counted from
    // the panel's corner.
    Image1.Create({&Panel1, "Image1", 8, 8, 250, 252});
    Image1.ShowJpegResource("LOGO");
}

void TAboutForm::Button1Click() { Close(); }
