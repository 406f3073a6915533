#include "DataFile.h"

namespace orbelin {

namespace {

const std::string LineEnd = "\r\n";

// Hands the lines of the project, in file order, to writeLine. Returns early when the
// rewriter asks to stop; the lines handed over until then stay written.
template <typename WriteLine>
void WriteLines(const ProjectData& project, const ValueRewriter& rewriter, WriteLine writeLine)
{
    // Sets text to what goes into the line; false when the writing must stop.
    auto rewritten = [&rewriter](RewriteKind kind, const std::string& value, std::string& text) {
        if (!rewriter) {
            text = value;
            return true;
        }
        Rewrite rewrite = rewriter(kind, value);
        text = std::move(rewrite.text);
        return !rewrite.stop;
    };
    std::string text;

    writeLine(SeparatorLine);
    for (const ListType& tab : project.tabs) {
        writeLine("*" + tab.TabName);
        if (!rewritten(RewriteKind::Archive, tab.CompFile, text))
            return;
        writeLine(text);
        writeLine(tab.CompType);
        if (NewFolderOf(tab) != tab.TabName)
            writeLine("[" + tab.NewDir + "]");
        if (!tab.IconFile.empty()) {
            if (!rewritten(RewriteKind::Icon, tab.IconFile, text))
                return;
            writeLine(">" + text + "<");
        }
        writeLine(SeparatorLine);
    }
    for (const ExtraButton& button : project.buttons) {
        writeLine("@" + button.ButtonName);
        if (!rewritten(RewriteKind::Command, button.ButtonRun, text))
            return;
        writeLine(text);
        writeLine(SeparatorLine);
    }
    writeLine("$" + project.DefaultDir);
    writeLine(SeparatorLine);
}

} // namespace

std::string DataFileText(const ProjectData& project) { return DataFileText(project, ValueRewriter()); }

std::string DataFileText(const ProjectData& project, const ValueRewriter& rewriter)
{
    std::string text;
    WriteLines(project, rewriter, [&text](const std::string& line) { text += line + LineEnd; });
    return text;
}

void WriteDataFile(FileSystem& files, const std::string& path, const ProjectData& project)
{
    WriteReplacing(files, path, DataFileText(project));
}

} // namespace orbelin
