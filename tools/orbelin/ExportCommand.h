#pragma once
// `orbelin export` and `orbelin check`: the CD layout the editor's Export writes, from a project
// file, and the check the export runs before it writes anything.
#include <cstdio>
#include <string>

#include "IsoImage.h"

struct ExportRequest {
    std::string projectFile;
    std::string cdRoot;
    std::string fromFolder;        // empty: the folder of the orbelin program
    bool keepOutsideLinks = false; // --yes
    bool strict = false;           // --strict: a warning makes the exit status 1
    bool testArchives = false;     // --test: the check decodes every file of the archives
};

// Prints the layout's files on out and every warning (the check's findings among them) and
// failure on err; returns the exit status. Throws InputError when nothing could start and
// orbelin::IoError when a file cannot be read or written (what the export wrote until then stays).
int ExportProject(const ExportRequest& request, std::FILE* out, std::FILE* err);

// Prints the findings of the check before export on out, one a line ("FILE: what is wrong");
// returns 1 when there are any, else 0. Without a CD root (empty) the paths are read as the
// editor's test run meets them, from the folder of the programs. With --test, each archive
// is named on err as its testing begins. Throws as ExportProject.
int CheckProjectFile(const ExportRequest& request, std::FILE* out, std::FILE* err);

// The image's request from export's options: LABEL checked (empty: the project's name), the
// time from SOURCE_DATE_EPOCH. Throws UsageError for a label a CD cannot hold and InputError
// for a wrong SOURCE_DATE_EPOCH; a note on err tells when the project's name had to be changed
// to make the label.
orbelin::IsoRequest PrepareIsoRequest(const std::string& projectFile, const std::string& cdRoot,
                                      const std::string& image, const std::string& label, std::FILE* err);
