#pragma once
// `orbelin export --iso`: an ISO 9660 image of the CD root, with Joliet names (what Windows
// reads) and Rock Ridge names, written by libarchive.
#include <cstdint>
#include <cstdio>
#include <string>

struct IsoRequest {
    std::string cdRoot;
    std::string image;
    std::string label;      // checked: A-Z, 0-9 and _, at most 16
    std::int64_t time = 0;  // every date of the image
};

// The image's request from the command line: LABEL checked (empty: the project's name),
// the time from SOURCE_DATE_EPOCH. Throws UsageError for a label a CD cannot hold and
// InputError for a wrong SOURCE_DATE_EPOCH; a note on err tells when the project's name
// had to be changed to make the label.
IsoRequest PrepareIsoRequest(const std::string& projectFile, const std::string& cdRoot, const std::string& image,
                             const std::string& label, std::FILE* err);

// Checks before anything is written, so that a wrong image path stops the export early:
// throws InputError when the image's folder does not exist or the image lies in the CD root.
void CheckIsoTarget(const IsoRequest& request);

// Writes the image under a temporary name beside IMAGE and renames it when it is complete;
// on any failure nothing of it is left. Throws InputError (a file the image cannot hold) or
// orbelin::IoError (reading the CD root, writing the image).
void WriteIsoImage(const IsoRequest& request);
