#include "mainunit.h"

#include <algorithm>

#include "Application.h"
#include "ButtonRules.h"
#include "CFile.h"
#include "Files.h"
#include "FormFont.h"
#include "Init.h"
#include "InstallRules.h"
#include "IoError.h"
#include "LaunchRules.h"
#include "Message.h"
#include "OwnStamp.h"
#include "Process.h"
#include "about.h"

namespace {

constexpr int IconShift = 40; // the label moves right of a shown icon

} // namespace

TMainForm::TMainForm()
    : Form(
          {.className = "TMainForm", .caption = "Orbelin by Thandry", .width = 484, .height = 276, .font = ClassicFont})
{
    using winui::ControlArgs;
    MainTab.Create({this, "MainTab", 8, 8, 473, 233}, [this] { MainTabChange(); });
    Icon.Create(ControlArgs{&MainTab, "Icon", 16, 26, 32, 32}.Hidden());
    Installto.Create(
        {.parent = &MainTab, .name = "Installto", .left = 16, .top = 32, .text = "***", .font = &InstalltoFont});
    Drive.Create({&MainTab, "Drive", 16, 64, 369, 19}, Directory);
    Directory.Create({&MainTab, "Directory", 16, 88, 369, 129});
    Button1.Create(ControlArgs{&MainTab, "Button1", 392, 64, 75, 25, "Button1"}.Hidden(), [this] { Button1Click(); });
    Button2.Create(ControlArgs{&MainTab, "Button2", 392, 96, 75, 25, "Button2"}.Hidden(), [this] { Button2Click(); });
    Button3.Create(ControlArgs{&MainTab, "Button3", 392, 128, 75, 25, "Button3"}.Hidden(), [this] { Button3Click(); });
    Install.Create({&MainTab, "Install", 392, 160, 75, 25, "Install"}, [this] { InstallClick(); });
    Exit.Create({&MainTab, "Exit", 392, 192, 75, 25, "Exit"}, [this] { ExitClick(); });
    About.Create({this, "About", 400, 248, 75, 25, "About"}, [this] { AboutClick(); });
    Notice.Create({this, "Notice", 8, 256, OwnershipNotice});
    SetTabOrder({&MainTab, &About});
    MainTab.SetTabOrder({&Exit, &Directory, &Install, &Button1, &Button2, &Button3, &Drive});
}

void TMainForm::FormCreate()
{
    installtoDesign_ = {Installto.Left(), Installto.Top()};
    const std::string dataFile = orbelin::ExtractorDataFile(BaseDir(), TestMode());
    VerifyDataFileStamp(dataFile);
    {
        // Read-only and shared: on a CD an open that asks for more fails.
        orbelin::CFile input(dataFile, "rb");
        if (!input.IsOpen())
            winui::EndProgram(0);
        orbelin::ReadDataFile(input.get(), orbelin::ReaderVariant::Extractor, *this);
    }
    if (tabs_.empty()) {
        winui::ShowMessage(orbelin::NoTabMessage, "Error", winui::MessageIcon::None);
        winui::EndProgram(0);
    }
    ShowTabIcon(tabs_.front());
}

void TMainForm::TakeTab(const orbelin::ListType& tab)
{
    if (Installto.Text() == "***")
        Installto.SetText("Install " + tab.TabName + " to:");
    tabs_.push_back(tab);
    MainTab.AddTab(tab.TabName);
}

void TMainForm::TakeButton(const orbelin::ExtraButton& button)
{
    winui::Button* const extraButtons[] = {&Button1, &Button2, &Button3};
    if (buttonCount_ >= orbelin::MaxButtons)
        return;
    extraButtons[buttonCount_]->SetText(button.ButtonName);
    extraButtons[buttonCount_]->SetVisible(true);
    commands_[static_cast<std::size_t>(buttonCount_)] = button.ButtonRun;
    ++buttonCount_;
}

void TMainForm::TakeDefaultDir(const std::string& value)
{
    os::SetCurrentFolder(BaseDir());
    os::CreateFolder(value); // it may exist already, or the medium may be read-only
    if (!value.empty())
        Directory.OpenFolder(value);
}

const orbelin::ListType* TMainForm::SelectedTab() const
{
    const int index = MainTab.SelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= tabs_.size())
        return nullptr;
    return &tabs_[static_cast<std::size_t>(index)];
}

void TMainForm::ShowTabIcon(const orbelin::ListType& tab)
{
    if (tab.IconFile.empty()) {
        Icon.SetVisible(false);
        return;
    }
    os::SetCurrentFolder(BaseDir()); // a relative icon name lies beside the data file
    Icon.Load(tab.IconFile);
    Installto.SetLeft(installtoDesign_.x + IconShift);
    Icon.SetVisible(true);
}

void TMainForm::MainTabChange()
{
    const orbelin::ListType* tab = SelectedTab();
    if (!tab)
        return;
    Installto.SetText("Install " + tab->TabName + " to:");
    Installto.Move(installtoDesign_.x, installtoDesign_.y);
    ShowTabIcon(*tab);
}

void TMainForm::InstallClick()
{
    const orbelin::ListType* tab = SelectedTab();
    if (!tab)
        return;
    os::SetCurrentFolder(Directory.Folder());
    // Creation failures are never reported: the folder may exist, or the medium be read-only.
    std::string folderName = tab->NewDir;
    if (folderName.empty()) {
        folderName = tab->TabName;
        os::CreateFolder(folderName);
    } else if (os::CreateFolder(folderName) == orbelin::ErrorPathNotFound) {
        folderName = tab->TabName;
        os::CreateFolder(folderName);
    }
    const std::string target = orbelin::InstallTargetPath(Directory.Folder(), folderName);
    const std::string commandLine = orbelin::UnpackCommandLine(tab->CompType, tab->CompFile, target);
    os::SetCurrentFolder(BaseDir()); // the unpacking program finds a relative archive there
    if (!commandLine.empty())
        os::StartProgram(commandLine);
}

void TMainForm::RunExtraButton(int index)
{
    os::SetCurrentFolder(BaseDir());
    const std::string& command = commands_[static_cast<std::size_t>(index)];
    const int started = os::StartProgram(command);
    if (started < 0 || started > 31)
        return; // started, or too long to try: nothing said, as before
    // A document (a read-me, a manual, an archive) is no program: its own program opens it. The
    // file opened is the first that is there of those the system tried as the program, each
    // found from BaseDir, the current folder, with the rest of the command as its arguments.
    int failure = 0; // none for an empty command, which starts nothing and says nothing
    std::string file;
    for (std::size_t at = 0; orbelin::NextCommandFile(command, at, file);) {
        const char* arguments = command.c_str() + std::min(at, command.size());
        failure = os::FileExists(file) ? os::OpenWithShell(file, arguments, BaseDir()) : orbelin::ErrorFileNotFound;
        if (failure != orbelin::ErrorFileNotFound)
            break;
    }
    if (failure != 0) // to the program-wide error box, which names the command and the reason
        throw orbelin::Error(orbelin::IoError(failure, command, "the button's command cannot be run").what());
}

void TMainForm::Button1Click() { RunExtraButton(0); }
void TMainForm::Button2Click() { RunExtraButton(1); }
void TMainForm::Button3Click() { RunExtraButton(2); }

void TMainForm::ExitClick() { Close(); }

void TMainForm::AboutClick() { FindForm<TAboutForm>().Show(); }
