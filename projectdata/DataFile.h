#pragma once
// Reader and writer of the line-oriented data file (extract.dat, temp.tmp, *.obq).
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "FileSystem.h"
#include "ProjectData.h"
#include "TextReader.h"

namespace orbelin {

// The line before, between and after the entries.
inline constexpr char SeparatorLine[] = "----------------------------";

enum class ReaderVariant { Extractor, Editor };

// Why a line of the file gave nothing to the receiver.
enum class SkipReason {
    NoKind,      // a top-level line that is no tab, button or default-folder line
    ButtonLimit, // a button line after the MaxButtons-th accepted one
    TabLimit,    // the tab line of an entry after the MaxTabs-th (the whole entry is dropped)
    NotExamined, // never looked at: the extractor's last line, the editor's final look-ahead line
};

// What the reader hands over, item by item in file order.
class DataFileReceiver {
public:
    virtual ~DataFileReceiver() = default;
    virtual void TakeTab(const ListType& tab) = 0;
    virtual void TakeButton(const ExtraButton& button) = 0; // at most MaxButtons times a reading
    virtual void TakeDefaultDir(const std::string& value) = 0;
    // For tools that explain a file; lineNumber counts from 1. The programs ignore it.
    virtual void LineSkipped(long lineNumber, const std::string& line, SkipReason reason)
    {
        (void)lineNumber, (void)line, (void)reason;
    }
};

// Reads an already opened file (binary mode) from its current position to its end;
// does not close it. An input/output error throws IoError; what was passed on stays passed.
// Tab entries after the MaxTabs-th are read as usual but passed on to nobody.
void ReadDataFile(std::FILE* input, ReaderVariant variant, DataFileReceiver& receiver);
// The same over bytes in memory.
void ReadDataFile(const TextReader& text, ReaderVariant variant, DataFileReceiver& receiver);

// The whole project in a file, as the editor opens it (editor variant); nothing is given
// back before the whole file has been read. Throws IoError naming the path.
ProjectData ReadProjectFile(FileSystem& files, const std::string& path);
// The project in these bytes, as the editor opens a file that holds them.
ProjectData ReadProjectText(std::string_view bytes);

// The value rewriter of the export: gets every CompFile, every non-empty IconFile and
// every ButtonRun in writing order and returns the text to write, or asks to stop.
enum class RewriteKind { Archive, Icon, Command };
struct Rewrite {
    bool stop = false;
    std::string text;
};
using ValueRewriter = std::function<Rewrite(RewriteKind kind, const std::string& value)>;

// The bytes of the project's file.
std::string DataFileText(const ProjectData& project);
// Export variant: the rewriter may change archive, icon and command values or stop the
// writing, which ends the text with the lines written before that value.
std::string DataFileText(const ProjectData& project, const ValueRewriter& rewriter);

// Writes the project to path, beside it first and in its place once complete (see
// WriteReplacing). Throws IoError.
void WriteDataFile(FileSystem& files, const std::string& path, const ProjectData& project);

} // namespace orbelin
