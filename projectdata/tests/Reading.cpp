/*
 * Turns a byte string into a Reading by writing it to a file in a fresh temporary folder, opening
 * that file in binary mode and handing it to ReadDataFile with a Recorder as the receiver. The
 * Recorder stores each callback twice: as a formatted text item in call order, and in the
 * ProjectData, where a later default folder overwrites an earlier one. The item helpers build the
 * same texts, so tests can write their expected lists with them.
 */
#include "Reading.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "TempFolder.h"

using namespace orbelin;

namespace {

class Recorder : public DataFileReceiver {
public:
    explicit Recorder(Reading& reading) : reading_(reading) {}

    void TakeTab(const ListType& tab) override
    {
        reading_.items.push_back(TabItem(tab.TabName, tab.CompFile, tab.CompType, tab.NewDir, tab.IconFile));
        reading_.project.tabs.push_back(tab);
    }
    void TakeButton(const ExtraButton& button) override
    {
        reading_.items.push_back(ButtonItem(button.ButtonName, button.ButtonRun));
        reading_.project.buttons.push_back(button);
    }
    void TakeDefaultDir(const std::string& value) override
    {
        reading_.items.push_back(DirItem(value));
        reading_.project.DefaultDir = value;
    }
    void LineSkipped(long lineNumber, const std::string&, SkipReason reason) override
    {
        reading_.skips.push_back(SkipItem(lineNumber, reason));
    }

private:
    Reading& reading_;
};

} // namespace

Reading ReadBytesAs(std::string_view bytes, ReaderVariant variant)
{
    TempFolder folder;
    const std::string path = folder.Path("data.dat");
    WriteBytes(path, bytes);
    // Declared after the folder, so the stream is closed by fclose before the TempFolder
    // destructor removes the folder it lives in.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    Reading reading;
    Recorder recorder(reading);
    ReadDataFile(file.get(), variant, recorder);
    return reading;
}

std::string TabItem(const std::string& tabName, const std::string& compFile, const std::string& compType,
                    const std::string& newDir, const std::string& iconFile)
{
    return "tab " + tabName + "|" + compFile + "|" + compType + "|" + newDir + "|" + iconFile;
}

std::string ButtonItem(const std::string& name, const std::string& run) { return "button " + name + "|" + run; }

std::string DirItem(const std::string& value) { return "dir " + value; }

std::string SkipItem(long lineNumber, SkipReason reason)
{
    // The cast uses the enumerator's value as the index, so these names must follow SkipReason's
    // enumerators in the same order.
    static const char* const names[] = {"no kind", "button limit", "tab limit", "not examined"};
    return "line " + std::to_string(lineNumber) + " " + names[static_cast<int>(reason)];
}
