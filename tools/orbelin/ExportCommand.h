#pragma once
// `orbelin export`: the CD layout the editor's Export writes, from a project file.
#include <cstdio>
#include <string>

struct ExportRequest {
    std::string projectFile;
    std::string cdRoot;
    std::string fromFolder;        // empty: the folder of the orbelin program
    bool keepOutsideLinks = false; // --yes
    bool strict = false;           // --strict: a warning makes the exit status 1
};

// Prints the layout's files on out and every warning and failure on err; returns the exit
// status. Throws InputError when nothing could start and orbelin::IoError when a file cannot
// be read or written (what the export wrote until then stays).
int ExportProject(const ExportRequest& request, std::FILE* out, std::FILE* err);
