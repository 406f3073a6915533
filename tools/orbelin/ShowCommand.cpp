/*
 * Builds the output of `orbelin show`. The file is read whole and fed to ReadDataFile with the
 * chosen reader variant, and each callback lands in ShowReceiver. The receiver keeps two
 * renderings side by side: an array of JSON events and plain lines for a person. It also keeps
 * skipped lines apart so that they can be listed after the events. ShowDataFile then returns one
 * of the two renderings, and the plain one gets a header naming the file and the program.
 */
#include "ShowCommand.h"

#include <nlohmann/json.hpp>

#include "ByteText.h"
#include "PlatformFiles.h"

using namespace orbelin;

namespace {

using Json = nlohmann::ordered_json;

// One line the reader passed over, with the number the reader reported and why it was skipped.
struct SkippedLine {
    long number;
    std::string text;
    SkipReason reason;
};

// Keeps the events in call order both as JSON and as lines for a person.
class ShowReceiver : public DataFileReceiver {
public:
    void TakeTab(const ListType& tab) override
    {
        // Incremented before use, so the first tab prints as "tab 1".
        ++tabs_;
        events_.push_back({{"kind", "tab"},
                           {"TabName", BytesAsUtf8(tab.TabName)},
                           {"CompType", BytesAsUtf8(tab.CompType)},
                           {"CompFile", BytesAsUtf8(tab.CompFile)},
                           {"NewDir", BytesAsUtf8(tab.NewDir)},
                           {"IconFile", BytesAsUtf8(tab.IconFile)}});
        // An empty NewDir is marked because the tab name stands in for it.
        plain_ += "tab " + std::to_string(tabs_) + " " + Quoted(tab.TabName) + "\n" + "    CompType " +
                  Quoted(tab.CompType) + "\n" + "    CompFile " + Quoted(tab.CompFile) + "\n" + "    NewDir   " +
                  Quoted(tab.NewDir) + (tab.NewDir.empty() ? " (the tab name is used)" : "") + "\n" + "    IconFile " +
                  Quoted(tab.IconFile) + "\n";
    }
    void TakeButton(const ExtraButton& button) override
    {
        // Numbers buttons on their own count, so the first button prints as "button 1" whatever
        // tabs came before.
        ++buttons_;
        events_.push_back({{"kind", "button"},
                           {"ButtonName", BytesAsUtf8(button.ButtonName)},
                           {"ButtonRun", BytesAsUtf8(button.ButtonRun)}});
        plain_ += "button " + std::to_string(buttons_) + " " + Quoted(button.ButtonName) + "\n" + "    ButtonRun " +
                  Quoted(button.ButtonRun) + "\n";
    }
    void TakeDefaultDir(const std::string& value) override
    {
        events_.push_back({{"kind", "defaultDir"}, {"value", BytesAsUtf8(value)}});
        plain_ += "default folder " + Quoted(value) + "\n";
    }
    // Separator lines are dropped here, which is why the plain text says they are neither counted
    // nor listed.
    void LineSkipped(long lineNumber, const std::string& line, SkipReason reason) override
    {
        if (line != SeparatorLine)
            skipped_.push_back({lineNumber, line, reason});
    }

    // ordered_json keeps "kind" first and the other fields in the order they were inserted.
    Json JsonDocument() const { return Json{{"events", events_}}; }

    std::string PlainText(ReaderVariant variant) const
    {
        std::string text = plain_;
        // Only the extractor refuses a file without tabs, so the editor variant never gets this
        // line.
        if (tabs_ == 0 && variant == ReaderVariant::Extractor)
            text += "no tab: the extractor refuses this file\n";
        text += skipped_.empty() ? "no lines skipped (separator lines not counted)\n"
                                 : "skipped lines (separator lines not listed):\n";
        for (const SkippedLine& line : skipped_)
            text += "    line " + std::to_string(line.number) + " " + Quoted(line.text) + ": " +
                    ReasonText(line.reason) + "\n";
        return text;
    }

private:
    // Control bytes would break the output's lines: they are shown in caret notation.
    static std::string Quoted(const std::string& bytes)
    {
        std::string text = "\"";
        for (const unsigned char byte : bytes) {
            // Bytes 0 to 31 and 127 become caret pairs by flipping bit 0x40: byte 10 gives ^J,
            // byte 0 gives ^@ and byte 127 gives ^?. Bytes from 128 up are copied unchanged.
            if (byte < 0x20 || byte == 0x7F) {
                text.push_back('^');
                text.push_back(static_cast<char>(byte ^ 0x40));
            } else {
                text.push_back(static_cast<char>(byte));
            }
        }
        return text + "\"";
    }

    static std::string ReasonText(SkipReason reason)
    {
        switch (reason) {
        case SkipReason::NoKind: return "no tab, button or default-folder line";
        case SkipReason::ButtonLimit: return "button line after the third button";
        case SkipReason::TabLimit: return "tab entry after the 200th tab";
        case SkipReason::NotExamined: return "last line, never examined";
        }
        // Reached only for a value outside the four cases, which then gives an empty reason.
        return {};
    }

    Json events_ = Json::array();
    std::string plain_;
    std::vector<SkippedLine> skipped_;
    int tabs_ = 0;
    int buttons_ = 0;
};

} // namespace

std::string ShowDataFile(const std::string& path, ReaderVariant variant, bool asJson)
{
    PlatformFiles files;
    const std::string bytes = files.Read(path);
    ShowReceiver receiver;
    ReadDataFile(TextReader(bytes), variant, receiver);
    if (asJson)
        return receiver.JsonDocument().dump(-1, ' ', true) + "\n";
    return path + " as the " + (variant == ReaderVariant::Extractor ? "extractor" : "editor") + " reads it:\n" +
           receiver.PlainText(variant);
}
