#include "DataFile.h"

#include <optional>

#include "TextReader.h"

namespace orbelin {

namespace {

// The kind of a line is its first character; an empty line counts as one blank.
char KindOf(const TextLine& line) { return line.text.empty() ? ' ' : line.text[0]; }
bool IsTabLine(const TextLine& line) { return KindOf(line) == '*'; }

// New-folder and icon lines lose their first and last character, whatever that is.
std::string Enclosed(const std::string& text)
{
    return text.size() <= 2 ? std::string() : text.substr(1, text.size() - 2);
}

class DataFileParser {
public:
    DataFileParser(TextReader text, ReaderVariant variant, DataFileReceiver& receiver)
        : text_(text), variant_(variant), receiver_(receiver)
    {
    }

    // The extractor tests for the end before it examines a line, so the last line of the
    // file is never examined, unless it is a tab entry's look-ahead line.
    void ReadAsExtractor()
    {
        TextLine current = text_.ReadLine();
        bool keptLookAhead = false;
        while (!text_.AtEnd()) {
            const bool tabEntry = IsTabLine(current);
            if (tabEntry)
                current = ReadTabEntry(current);
            const bool usedUp = TakeDefaultDirOrButton(current);
            keptLookAhead = tabEntry && !usedUp;
            if (keptLookAhead)
                continue; // examined again as a top-level line in the next pass
            if (!usedUp)
                SkipUnused(current);
            current = text_.ReadLine();
        }
        // A look-ahead line kept at the end was examined for a default folder and a button,
        // but a tab line there never starts its entry.
        if (keptLookAhead && !IsTabLine(current))
            SkipUnused(current);
        else
            Skip(current, SkipReason::NotExamined);
    }

    // The editor tests for the end after it examines a line, so it sees the last line,
    // but a look-ahead line left at the very end waits for a pass that never comes.
    void ReadAsEditor()
    {
        std::optional<TextLine> lookAhead;
        do {
            TextLine current = lookAhead ? std::move(*lookAhead) : text_.ReadLine();
            lookAhead.reset();
            if (IsTabLine(current))
                lookAhead = ReadTabEntry(current);
            else if (!TakeDefaultDirOrButton(current))
                SkipUnused(current);
        } while (!text_.AtEnd());
        if (lookAhead)
            Skip(*lookAhead, SkipReason::NotExamined);
    }

private:
    // Returns the line that ended the entry (its look-ahead line).
    TextLine ReadTabEntry(const TextLine& tabLine)
    {
        const bool passOn = tabsPassed_ < MaxTabs;
        if (!passOn)
            Skip(tabLine, SkipReason::TabLimit);

        ListType tab;
        tab.TabName = tabLine.text.substr(1);
        tab.CompFile = text_.ReadLine().text;
        tab.CompType = text_.ReadLine().text;
        if (variant_ == ReaderVariant::Extractor && tab.CompType.size() > ExtractorCompTypeLength)
            tab.CompType.resize(ExtractorCompTypeLength);

        TextLine next = text_.ReadLine();
        for (;; next = text_.ReadLine()) {
            if (KindOf(next) == '[')
                tab.NewDir = Enclosed(next.text);
            else if (KindOf(next) == '>')
                tab.IconFile = Enclosed(next.text);
            else
                break;
        }
        if (passOn) {
            ++tabsPassed_;
            receiver_.TakeTab(tab);
        }
        return next;
    }

    // True when the line was a default-folder line or an accepted button line.
    bool TakeDefaultDirOrButton(const TextLine& line)
    {
        if (KindOf(line) == '$') {
            receiver_.TakeDefaultDir(line.text.substr(1));
            return true;
        }
        if (KindOf(line) == '@' && buttonsAccepted_ < MaxButtons) {
            ExtraButton button;
            button.ButtonName = line.text.substr(1);
            button.ButtonRun = text_.ReadLine().text;
            ++buttonsAccepted_;
            receiver_.TakeButton(button);
            return true;
        }
        return false;
    }

    void SkipUnused(const TextLine& line)
    {
        Skip(line, KindOf(line) == '@' ? SkipReason::ButtonLimit : SkipReason::NoKind);
    }

    void Skip(const TextLine& line, SkipReason reason)
    {
        if (line.number > 0)
            receiver_.LineSkipped(line.number, line.text, reason);
    }

    TextReader text_;
    ReaderVariant variant_;
    DataFileReceiver& receiver_;
    int tabsPassed_ = 0;
    int buttonsAccepted_ = 0;
};

// What the editor's Open builds from a project file.
class ProjectCollector : public DataFileReceiver {
public:
    void TakeTab(const ListType& tab) override { project.tabs.push_back(tab); }
    void TakeButton(const ExtraButton& button) override { project.buttons.push_back(button); }
    void TakeDefaultDir(const std::string& value) override { project.DefaultDir = value; }

    ProjectData project;
};

} // namespace

ProjectData ReadProjectFile(FileSystem& files, const std::string& path) { return ReadProjectText(files.Read(path)); }

ProjectData ReadProjectText(std::string_view bytes)
{
    ProjectCollector read;
    ReadDataFile(TextReader(bytes), ReaderVariant::Editor, read);
    return read.project;
}

void ReadDataFile(std::FILE* input, ReaderVariant variant, DataFileReceiver& receiver)
{
    ReadDataFile(TextReader(input), variant, receiver);
}

void ReadDataFile(const TextReader& text, ReaderVariant variant, DataFileReceiver& receiver)
{
    DataFileParser parser(text, variant, receiver);
    if (variant == ReaderVariant::Extractor)
        parser.ReadAsExtractor();
    else
        parser.ReadAsEditor();
}

} // namespace orbelin
