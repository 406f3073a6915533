// orbelin: a command-line tool for people who write data files by hand or script CD builds.
#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "DataFile.h"
#include "ExportCommand.h"
#include "ExtractorImage.h"
#include "IoError.h"
#include "Output.h"
#include "PlatformFiles.h"
#include "ProjectJson.h"
#include "ShowCommand.h"
#include "Stamp.h"
#include "ToolErrors.h"

using namespace orbelin;

namespace {

// One command's help: its name, its usage lines and its description text.
struct CommandHelp {
    const char* name;
    const char* usage;       // its lines after "orbelin "
    const char* description; // each line indented by 10
};

// The order here is the order of `orbelin --help`. Each description's later lines are already
// indented by 10 to line up after Description's padding. Each description ends with a newline, so
// the next entry starts on its own line.
const CommandHelp Commands[] = {
    {"show", "show [--as extractor|editor] [--json] FILE",
     R"(What the extractor or the editor (the default) takes from the data file
          FILE: tabs, extra buttons and default folders in reading order, then the
          lines that were skipped, with their line numbers.
          --json prints one object {"events":[...]} in reading order; an event is
          {"kind":"tab","TabName":..,"CompType":..,"CompFile":..,"NewDir":..,"IconFile":..},
          {"kind":"button","ButtonName":..,"ButtonRun":..} or
          {"kind":"defaultDir","value":..}.
)"},
    {"checksum", "checksum FILE",
     R"(The checksum of FILE that a stamp holds (sum of its bytes plus its size),
          in decimal.
)"},
    {"stamp", "stamp [--force] EXE DATAFILE\nstamp --show EXE",
     R"(Writes the checksum of DATAFILE into the extractor EXE (4 bytes at offset
          656), so that EXE runs with DATAFILE. EXE is refused, and left as it
          was, unless it is a 32-bit x86 program whose header keeps bytes 656 to
          659 free and that carries the extractor's mark (an RCDATA resource
          ORBELIN_EXTRACTOR); --force skips the mark, never the rest. With --show,
          prints the value that EXE holds.
)"},
    {"write", "write OUT|- < project.json",
     R"(Writes the data file OUT from the project read as JSON from standard input
          ("-": to standard output):
          {"tabs":[{"TabName":..,"CompType":..,"CompFile":..,"NewDir":..,"IconFile":..}],
           "buttons":[{"ButtonName":..,"ButtonRun":..}],"DefaultDir":..}
          A missing field is empty. Nothing is written when a value holds a carriage
          return or byte 26 (the format cannot store them), or when there are more than
          200 tabs or 3 buttons. OUT is written beside and then put in place: a
          failed write leaves the old OUT as it was.
)"},
    {"export", "export PROJECT CDROOT [--from DIR] [--yes] [--strict] [--test] [--iso IMAGE [--label LABEL]]",
     R"(Writes the CD layout of the project file PROJECT into the folder CDROOT, as
          the editor's Export does: CDROOT/autorun.inf and the folder autorun with
          extract.dat (paths inside CDROOT made relative to that folder), autorun.exe
          (extract.exe stamped for extract.dat), unace.exe, pkunzip.exe, unrar32.exe,
          autorun.ico, and the tab icons that lie outside CDROOT. The programs and
          autorun.ico come from DIR: the folder of this program unless --from names
          one. DIR becomes the current folder, so relative icon paths count from it.
          DIR may be CDROOT/autorun itself: its files stay as they are.
          The check before export (see check; --test as there) runs first, and its
          findings are warnings on standard error. An archive or command path outside
          CDROOT that
          names a drive (C:\...) is named on standard error; without --yes the
          export stops there and removes what it wrote, with --yes the path is
          written unchanged. --strict makes every warning exit 1, the layout written
          all the same.
          Nothing is written when a path of the layout is longer than the system's
          file calls take or a folder stands where one of its files belongs.
          Prints the files written, one per line. Natively, backslashes in paths
          separate folders and names are found whatever their letter case, as on
          Windows.
          --iso then writes IMAGE, an ISO 9660 image of CDROOT to burn or attach, with
          Joliet names (what Windows reads) and Rock Ridge names, labelled LABEL (A-Z,
          0-9 and _, at most 16; by default the project file's name made so). Every
          date in it is SOURCE_DATE_EPOCH (seconds since 1970 UTC), or 1980-01-01 when
          that is not set, so that the same CD root gives the same bytes. The image is
          written beside IMAGE under another name and renamed when complete; a failure
          leaves no image. Its last line of output is IMAGE.
)"},
    {"check", "check PROJECT [CDROOT] [--from DIR] [--test]",
     R"(The check that export runs before it writes anything: what will not work on
          the CD made from the project file PROJECT, one finding a line ("FILE: what
          is wrong"). Each path is looked for where the extractor will look for it:
          on the CD made in CDROOT (as export rewrites it, from CDROOT/autorun), or
          without CDROOT as the editor's test run meets it, from DIR. It finds a
          project without a tab; for each tab, an archive not named or not found, a
          compression type for which the extractor starts no unpacking program (it
          takes RAR, ACE or ZIP, by the first three letters), an icon not found; for
          each extra button, a command that is empty or whose file is not found. A
          program named without a folder ("notepad") is not checked: Windows may
          find it on the user's computer. DIR is as in export.
          Each archive is read as the unpacking program reads it, with its code:
          content that is no ZIP, RAR, 7z, CAB or ACE archive, a later volume of a
          set named instead of its first, a volume of the set that is missing, and
          the files that Install would leave out: a compression method the program
          does not decode, a path outside the target folder or a name Windows cannot
          keep, links and devices, password-protected files. It reads each archive's
          list of files and where each file's data begin; a solid archive, whose
          files can be reached only through the ones before them, is decoded whole.
          --test decodes every file to its end and checks its CRC, so that damaged
          data are found too, and names each archive on standard error as its
          testing begins.
)"},
};

// Printed after all descriptions; its leading newline leaves a blank line before it.
const char* const HelpNotes = R"(
Texts in data files are bytes of the system's code page. In JSON, both ways, each
byte is the character of the same number: bytes 0x80 to 0xFF are U+0080 to U+00FF
(byte 0x99 is "\u0099"), which loses nothing; characters above U+00FF are refused.
The plain output of show prints bytes unchanged, and control bytes in caret
notation (^J for byte 10).

Exit status: 0 done, 1 a file or its content cannot be used (stamp: also an EXE
that is not an extractor; export: also stopped at a path outside CDROOT, files
missing from the layout, or a warning under --strict; check: also any finding),
2 wrong usage.
)";

// "usage: " before the first line, aligned blanks before the others.
std::string UsageLines(const CommandHelp& command, bool first)
{
    std::string lines;
    std::string usage = command.usage;
    for (std::size_t start = 0; start < usage.size();) {
        // find gives npos on the last line, which min turns into the end of the text. E.g. "stamp
        // [--force] EXE DATAFILE\nstamp --show EXE" gives "usage: orbelin stamp [--force] EXE
        // DATAFILE" and then "       orbelin stamp --show EXE", the seven blanks matching "usage:
        // ".
        const std::size_t end = std::min(usage.find('\n', start), usage.size());
        lines += std::string(first ? "usage: " : "       ") + "orbelin " + usage.substr(start, end - start) + "\n";
        // Only the first line of a call can get "usage: ", so later lines of a two-line usage are
        // aligned under it.
        first = false;
        start = end + 1;
    }
    return lines;
}

std::string Description(const CommandHelp& command)
{
    std::string name = command.name;
    // Pads the name to column 10, e.g. "show" plus six blanks; every command name must therefore
    // stay within 10 characters.
    return name + std::string(10 - name.size(), ' ') + command.description;
}

std::string FullHelp()
{
    std::string text;
    for (const CommandHelp& command : Commands)
        text += UsageLines(command, text.empty());
    // The blank line between the block of usages and the descriptions.
    text += "\n";
    for (const CommandHelp& command : Commands)
        text += Description(command);
    return text + HelpNotes;
}

const CommandHelp* FindCommand(const std::string& name)
{
    // The pointer points into the static table, so it stays valid for the program's life; null
    // means no such command.
    for (const CommandHelp& command : Commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

bool AsksForHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

using Args = std::vector<std::string>;

std::string ReadAll(std::FILE* stream)
{
    std::string text;
    char buffer[4096];
    std::size_t count;
    // Reads until fread gives 0, which happens at end of input or on an error; the two are not
    // told apart.
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, count);
    return text;
}

void ExpectOperands(const Args& operands, std::size_t count, const std::string& command)
{
    // E.g. "write takes 1 file"; a count of 2 gives "files".
    if (operands.size() != count)
        throw UsageError(command + " takes " + std::to_string(count) + (count == 1 ? " file" : " files"));
}

// The non-empty value after the option at i, which moves to it.
std::string OptionValue(const Args& args, std::size_t& i, const std::string& what)
{
    const std::string option = args[i];
    // Advancing i lets the caller's loop skip the value. An option at the end of the line and an
    // empty value are refused alike: "--iso" given last gives "--iso takes an image file".
    const std::string value = i + 1 < args.size() ? args[++i] : "";
    if (value.empty())
        throw UsageError(option + " takes " + what);
    return value;
}

int Show(const Args& args)
{
    ReaderVariant variant = ReaderVariant::Editor;
    bool asJson = false;
    Args operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            asJson = true;
        } else if (args[i] == "--as") {
            // A missing value reads as empty and so fails the same check as a wrong word.
            const std::string program = i + 1 < args.size() ? args[++i] : "";
            if (program != "extractor" && program != "editor")
                throw UsageError("--as takes extractor or editor");
            variant = program == "extractor" ? ReaderVariant::Extractor : ReaderVariant::Editor;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("show has no option " + args[i]);
        } else {
            operands.push_back(args[i]);
        }
    }
    // Options are collected first, so they may stand before or after FILE.
    ExpectOperands(operands, 1, "show");
    Print(stdout, ShowDataFile(operands[0], variant, asJson));
    return 0;
}

int Checksum(const Args& args)
{
    ExpectOperands(args, 1, "checksum");
    PlatformFiles files;
    Print(stdout, std::to_string(CalcDataFileChecksum(files, args[0])) + "\n");
    return 0;
}

int Stamp(const Args& args)
{
    PlatformFiles files;
    bool force = false;
    bool show = false;
    Args operands;
    for (const std::string& arg : args) {
        if (arg == "--force")
            force = true;
        else if (arg == "--show")
            show = true;
        else if (arg.size() > 1 && arg[0] == '-')
            throw UsageError("stamp has no option " + arg);
        else
            operands.push_back(arg);
    }
    if (show) {
        // --show writes nothing, so --force is refused rather than quietly ignored.
        if (force)
            throw UsageError("stamp --show writes nothing: --force has no use with it");
        ExpectOperands(operands, 1, "stamp --show");
        Print(stdout, std::to_string(ReadStampFromFile(files, operands[0])) + "\n");
        return 0;
    }
    ExpectOperands(operands, 2, "stamp");
    // The target is checked before the checksum is computed or anything is written, so a refused
    // EXE is left as it was. Per the help, --force drops only the check of the extractor's mark.
    CheckStampTarget(files, operands[0], !force);
    // The checksum argument is computed before StampExtractor runs, so an unreadable data file
    // stops the command before EXE changes.
    StampExtractor(files, operands[0], CalcDataFileChecksum(files, operands[1]));
    return 0;
}

int Write(const Args& args)
{
    ExpectOperands(args, 1, "write");
    // All of standard input is read before parsing begins.
    const std::string json = ReadAll(stdin);
    // Names the target in messages: "-" reads as "standard output".
    const std::string out = args[0] == "-" ? "standard output" : args[0];
    ProjectData project;
    try {
        project = ProjectFromJson(json);
    } catch (const InputError& e) {
        // The message gains the target, e.g. "out.dat not written: tabs[0].TabName is not a
        // string".
        throw InputError(out + " not written: " + e.what());
    }
    // By now the project has passed every check, so standard output never receives part of a
    // refused project.
    if (args[0] == "-") {
        PrintBytes(stdout, DataFileText(project));
        return 0;
    }
    PlatformFiles files;
    WriteDataFile(files, args[0], project);
    return 0;
}

int Export(const Args& args)
{
    ExportRequest request;
    Args operands;
    std::string image;
    std::string label;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--iso") {
            image = OptionValue(args, i, "an image file");
        } else if (args[i] == "--label") {
            label = OptionValue(args, i, "a label");
        } else if (args[i] == "--yes") {
            request.keepOutsideLinks = true;
        } else if (args[i] == "--strict") {
            request.strict = true;
        } else if (args[i] == "--test") {
            request.testArchives = true;
        } else if (args[i] == "--from") {
            request.fromFolder = OptionValue(args, i, "a folder");
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("export has no option " + args[i]);
        } else {
            operands.push_back(args[i]);
        }
    }
    // Checked here rather than through ExpectOperands, because the two operands are of different
    // kinds and the message names both.
    if (operands.size() != 2)
        throw UsageError("export takes a project file and a CD root folder");
    request.projectFile = operands[0];
    request.cdRoot = operands[1];
    // An empty operand can be given as "" on the command line; it is refused before any work is
    // done.
    if (request.cdRoot.empty())
        throw UsageError("export takes a CD root folder, not an empty text");
    if (image.empty()) {
        // A label without --iso has nothing to name, so it is refused rather than ignored.
        if (!label.empty())
            throw UsageError("--label names the label of an image: it goes with --iso");
        return ExportProject(request, stdout, stderr);
    }
    // The image target is prepared and checked before the export, so a bad IMAGE or LABEL stops
    // the command before CDROOT is written.
    const IsoRequest iso = PrepareIsoRequest(request.projectFile, request.cdRoot, image, label, stderr);
    if (const std::optional<std::string> problem = IsoTargetProblem(iso))
        throw InputError(*problem);
    const int status = ExportProject(request, stdout, stderr);
    if (status != 0) {
        // Under --strict a warning ends here too: CI gets no image of a CD it was told to refuse.
        Print(stderr, "orbelin: no image written: the export did not end well (see above)\n");
        return status;
    }
    // Written only after an export with status 0; printing IMAGE afterwards makes it the last line
    // of output, as the help promises.
    WriteIsoImage(iso);
    Print(stdout, iso.image + "\n");
    return 0;
}

int Check(const Args& args)
{
    ExportRequest request;
    Args operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--from") {
            request.fromFolder = OptionValue(args, i, "a folder");
        } else if (args[i] == "--test") {
            request.testArchives = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("check has no option " + args[i]);
        } else {
            operands.push_back(args[i]);
        }
    }
    // Accepts one operand, or two when the project is to be checked as on a CD.
    if (operands.empty() || operands.size() > 2)
        throw UsageError("check takes a project file and, if it is to be read as on a CD, the CD root folder");
    request.projectFile = operands[0];
    // An empty cdRoot selects the other mode: paths are checked as the editor's test run meets
    // them, from DIR.
    request.cdRoot = operands.size() == 2 ? operands[1] : "";
    // An explicit empty second operand would otherwise silently switch to that mode, so it is
    // refused.
    if (operands.size() == 2 && request.cdRoot.empty())
        throw UsageError("check takes a CD root folder, not an empty text");
    return CheckProjectFile(request, stdout, stderr);
}

int Run(const Args& args)
{
    // No arguments at all is a usage error, with exit status 2.
    if (args.empty())
        throw UsageError("no command");
    const std::string& command = args[0];
    const Args rest(args.begin() + 1, args.end());
    // "help", "--help" and "-h" as the command print the full help.
    if (AsksForHelp(command) || command == "help") {
        Print(stdout, FullHelp());
        return 0;
    }
    const CommandHelp* help = FindCommand(command);
    // A --help or -h anywhere after a known command shows that command's help before its options
    // are parsed, so "orbelin show --help" needs no FILE. For an unknown command this is skipped,
    // and the command is refused below.
    if (help && std::find_if(rest.begin(), rest.end(), AsksForHelp) != rest.end()) {
        Print(stdout, UsageLines(*help, true) + "\n" + Description(*help));
        return 0;
    }
    if (command == "show")
        return Show(rest);
    if (command == "checksum")
        return Checksum(rest);
    if (command == "stamp")
        return Stamp(rest);
    if (command == "write")
        return Write(rest);
    if (command == "export")
        return Export(rest);
    if (command == "check")
        return Check(rest);
    throw UsageError("unknown command " + command);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // argv + 1 skips the program's own name.
        return Run(Args(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        Print(stderr, std::string("orbelin: ") + e.what() + " (orbelin --help shows the usage)\n");
        return 2;
    } catch (const Error& e) { // a file error, or a file refused by a rule
        Print(stderr, std::string("orbelin: ") + e.what() + "\n");
        return 1;
    }
}
