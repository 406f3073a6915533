/*
 * Shows the help for writing the data file by hand in a rich text box, with Exit and About buttons
 * below it. HelpLines supplies the text line by line in display order. Exit ends the whole program
 * rather than only this window. About shows the about window the program entry created at
 * start-up, found by its type, instead of building a new one.
 */
#include "nodata.h"

#include <string>
#include <vector>

#include "Application.h"
#include "FormFont.h"
#include "about.h"

namespace {

// Each string becomes one line of the box: the empty strings are blank lines, and all the
// indentation is made of spaces, so the examples line up only as the box's font sets them.
std::vector<std::string> HelpLines()
{
    return {
        "Data file isn't exist.",
        "",
        "Read these following to create data file:",
        "1. Open any text editor (as Microsoft\x99 Notepad)",
        "2. Enter the information by following:",
        "      - Deafult dir to extract to started with $ ",
        "        E.G : to make the deafult dir to extract to as c:\\games, add this line:",
        "                      $c:\\games",
        "      - Tag for extracting start with * , and next 3 lines include information by ",
        "        this order : File to extract , Compress type.",
        "        EG : to add tag called \"Game1\" which will extract the RAR format file called GAME1.RAR",
        "                      *Game1",
        "                      GAME1.RAR",
        "                      RAR",
        "",
        "               Commets:",
        "                  *Orbelin support these compress type only:",
        "                       RAR\x99 - archive format by Eugene Roshal",
        "                       ACE\x99 - archive format by Marcel Lemke",
        "",
        "                  *The comp type should be written in upper case only.",
        "",
        "                  *To refer to a file that in the root directory add '\\' at the beginning",
        "                   EG: \\game.rar",
        "",
        "      - Extra buttons start with @ , and next line include the path to run.",
        "        EG : to add button which will run the file INSTALL.EXE and named \"Press Here\"",
        "                add these lines:",
        "                       @Press Here",
        "                       INSTALL.EXE",
        "",
        "3. Save the file as EXTRACT.DAT in autorun directory in your CD",
        "4. Copy the file EXTRACTOR.EXE (which in installed directory) to the same directory.",
        "5. Than copy the file autorun.inf to CD's root directory.",
        "",
        OwnershipNotice,
        "",
        "                                     ",
        "Windows is a trademark of Microsoft Corporation.",
        "RAR is a trademark of Eugene Roshal / win.rar GmbH.",
        "ACE is a trademark of e-merge GmbH.",
    };
}

} // namespace

TNoDataForm::TNoDataForm()
    : Form({.className = "TNoDataForm", .caption = "Data file error", .width = 497, .height = 334, .font = ClassicFont})
{
    // The box fills the window from 8 to 297 (8 + 289), clear of the buttons, whose top is at 304.
    Help.Create({this, "Help", 8, 8, 481, 289}, HelpLines());
    Button1.Create({this, "Button1", 168, 304, 75, 25, "Exit"}, [this] { Button1Click(); });
    About.Create({this, "About", 256, 304, 75, 25, "About"}, [this] { AboutClick(); });
    // Tab runs from the text to Exit to About, so Enter-free keyboard use reaches Exit first after
    // the help.
    SetTabOrder({&Help, &Button1, &About});
}

void TNoDataForm::Button1Click()
{
    // EndProgram(0) follows Close so that Exit ends the program, not just this window, with exit
    // code 0, like the extractor's other early ends.
    Close();
    winui::EndProgram(0);
}

// The about window already exists from start-up, so it is only shown here and never created again.
void TNoDataForm::AboutClick() { FindForm<TAboutForm>().Show(); }
