// libFuzzer target for the data file reader: any bytes, both variants. Beyond crashes and
// hangs it checks what the format promises: the limits hold, no value holds a line end
// or byte 26, skipped lines come in file order, and what the editor read, written again,
// reads back the same in both variants.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DataFile.h"
#include "ReadBack.h"

using namespace orbelin;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void RequireStorable(const std::string& value)
{
    Require(value.find('\r') == std::string::npos && value.find('\x1a') == std::string::npos);
}

class CheckingReceiver : public DataFileReceiver {
public:
    explicit CheckingReceiver(ReaderVariant variant) : variant_(variant) {}

    void TakeTab(const ListType& tab) override
    {
        Require(project.tabs.size() < MaxTabs);
        Require(variant_ == ReaderVariant::Editor || tab.CompType.size() <= 3);
        for (const std::string* value : {&tab.TabName, &tab.CompType, &tab.CompFile, &tab.NewDir, &tab.IconFile})
            RequireStorable(*value);
        project.tabs.push_back(tab);
    }
    void TakeButton(const ExtraButton& button) override
    {
        Require(project.buttons.size() < MaxButtons);
        RequireStorable(button.ButtonName);
        RequireStorable(button.ButtonRun);
        project.buttons.push_back(button);
    }
    void TakeDefaultDir(const std::string& value) override
    {
        RequireStorable(value);
        project.DefaultDir = value;
    }
    void LineSkipped(long lineNumber, const std::string& line, SkipReason) override
    {
        Require(lineNumber > lastSkippedLine_);
        RequireStorable(line);
        lastSkippedLine_ = lineNumber;
    }

    ProjectData project;

private:
    ReaderVariant variant_;
    long lastSkippedLine_ = 0;
};

ProjectData Read(std::string bytes, ReaderVariant variant)
{
    // fmemopen refuses an empty buffer; one spare byte outside the given size is never read.
    bytes.push_back('\0');
    std::FILE* file = fmemopen(bytes.data(), bytes.size() - 1, "rb");
    Require(file != nullptr || bytes.size() == 1);
    if (!file)
        file = std::fopen("/dev/null", "rb");
    CheckingReceiver receiver(variant);
    ReadDataFile(file, variant, receiver);
    std::fclose(file);
    return receiver.project;
}

bool Same(const ProjectData& a, const ProjectData& b)
{
    auto sameTab = [](const ListType& x, const ListType& y) {
        return x.TabName == y.TabName && x.CompType == y.CompType && x.CompFile == y.CompFile && x.NewDir == y.NewDir &&
               x.IconFile == y.IconFile;
    };
    auto sameButton = [](const ExtraButton& x, const ExtraButton& y) {
        return x.ButtonName == y.ButtonName && x.ButtonRun == y.ButtonRun;
    };
    return a.DefaultDir == b.DefaultDir && a.tabs.size() == b.tabs.size() && a.buttons.size() == b.buttons.size() &&
           std::equal(a.tabs.begin(), a.tabs.end(), b.tabs.begin(), sameTab) &&
           std::equal(a.buttons.begin(), a.buttons.end(), b.buttons.begin(), sameButton);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes, ReaderVariant::Extractor);
    const ProjectData edited = Read(bytes, ReaderVariant::Editor);

    const std::string written = DataFileText(edited);
    for (const ReaderVariant variant : {ReaderVariant::Extractor, ReaderVariant::Editor})
        Require(Same(Read(written, variant), AsReadBack(edited, variant)));
    return 0;
}
